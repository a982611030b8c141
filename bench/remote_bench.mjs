// SPDX-License-Identifier: GPL-2.0-or-later
// The hosted game over loopback with real browsers (run by bench/remote_bench.sh): the game in a
// window on an Xvfb of its own, guests' pages in headless Chromium, in the first round's aiming
// loop of a 2-player game (the host's AL and a computer) that the guests watch. Measures:
//   - host frame to guest canvas: the host sweeps the barrel with Up and Down; each change of
//     the angle's digits is timed where the X server shows it (remote_bench.py reading the
//     window) and where the page puts it on its canvas; median and 99th percentile;
//   - bytes a second each guest receives over its WebSocket, idle and during a shell's flight;
//   - the game's CPU (utime + stime of /proc/PID/stat, all its threads) over a fixed window,
//     idle and while sweeping, with 1 guest and with 8 (7 guests and a watcher).
import { spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";
import {
  Canvas_Picture, Host, Host_Keys, Host_Type, Make_Run_Dir, Settings_Record, Shows, Shows_Centred,
  Sleep, Start_Game, Stop_Game, Wait_For, Window_Picture, Window_Point, Xdo,
} from "../tests/web/hosted_game.mjs";

const Here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(path.join(Here, "../tests/web/package.json"))("playwright-core");
const [Work, Program, Sndsrv] = process.argv.slice(2);
const Window_Seconds = Number(process.env.SECONDS_TO_MEASURE || 5);
const Ticks = 100; // USER_HZ: the clock ticks of /proc/PID/stat

// The angle's three digit cells in the status bar, game pixels: what the sweep changes.
const Probe = { x: 5, y: 190, w: 18, h: 5 };

const Median = (v) => Quantile(v, 0.5);
function Quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

function Cpu_Ticks(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, "utf8").replace(/^.*\) /, "").split(" ");
  return Number(fields[11]) + Number(fields[12]); // utime, stime
}

// % of one core the game used while `act` ran (at least the measuring window).
async function Cpu_During(act) {
  const ticks = Cpu_Ticks(Host.game.pid), start = Date.now();
  await Promise.all([act(), Sleep(Window_Seconds * 1000)]);
  return (100 * (Cpu_Ticks(Host.game.pid) - ticks)) / Ticks / ((Date.now() - start) / 1000);
}

// ---- The guests: pages whose WebSocket bytes are counted and whose canvas changes in the
// probe's rectangle are timed as the page puts them there.

let Browser;
const Guests = [];
async function Open_Guest(url) {
  const context = await Browser.newContext({ viewport: { width: 800, height: 600 } });
  await context.addInitScript((probe) => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    let last = "";
    window.Ordnax_Bench = [];
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      put.apply(this, args);
      if (this.canvas.width !== 320) return;
      const d = this.getImageData(probe.x, probe.y, probe.w, probe.h).data;
      const colours = [];
      for (let i = 0; i < d.length; i += 4) colours.push(((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]).toString(16));
      const key = colours.join(",");
      if (key === last) return;
      last = key;
      window.Ordnax_Bench.push([performance.timeOrigin + performance.now(), key]);
    };
  }, Probe);
  const page = await context.newPage();
  const guest = { page, bytes: 0 };
  page.on("websocket", (socket) => socket.on("framereceived", (frame) => (guest.bytes += frame.payload.length)));
  await page.goto(url);
  await Wait_For("the page's welcome", async () => /connected/.test(await page.locator("#status").innerText()));
  Guests.push(guest);
  return guest;
}

// Bytes a second each guest received while `act` ran, on average over the guests.
async function Bytes_During(act) {
  const before = Guests.map((g) => g.bytes), start = Date.now();
  await act();
  const seconds = (Date.now() - start) / 1000;
  return Guests.reduce((sum, g, i) => sum + (g.bytes - before[i]), 0) / Guests.length / seconds;
}

const Canvas = () => Canvas_Picture(Guests[0].page);

// The host sweeps the barrel up and down, `sweeps` times, each way about 1.8 s (36 steps of 5
// degrees, one a poll of 50 ms).
async function Sweep(sweeps) {
  for (let i = 0; i < sweeps; ++i) {
    for (const key of ["Up", "Down"]) {
      await Xdo(["keydown", key]);
      await Sleep(2000);
      await Xdo(["keyup", key]);
    }
  }
}

// Host frame to guest canvas, in ms, for each change of the probe the window showed during a
// sweep: the page's time of the same picture less the window's, matched to the latest time the
// window showed it; frames the page never drew (a slow page gets the latest) are counted apart.
async function Latencies(sweeps) {
  const shown_now = await Window_Picture();
  const at = (x, y) => Window_Point(shown_now, 320, 200, x, y);
  const [x0, y0] = at(Probe.x, Probe.y), [x1, y1] = at(Probe.x + Probe.w - 1, Probe.y + Probe.h - 1);
  const points = [];
  for (let y = Probe.y; y < Probe.y + Probe.h; ++y)
    for (let x = Probe.x; x < Probe.x + Probe.w; ++x) {
      const [wx, wy] = at(x, y);
      points.push(`${wx - x0}:${wy - y0}`);
    }
  const watcher = spawn("python3", [path.join(Here, "remote_bench.py"), Host.window, `${x0}`, `${y0}`,
    `${x1 - x0 + 1}`, `${y1 - y0 + 1}`, points.join(",")], { env: Host.env, stdio: ["ignore", "pipe", "inherit"] });
  let out = "";
  watcher.stdout.on("data", (d) => (out += d));
  await Sleep(500);
  const page = Guests[0].page;
  const from = await page.evaluate(() => window.Ordnax_Bench.length);
  await Sweep(sweeps);
  await Sleep(500);
  watcher.kill();
  const shown = out.trim().split("\n").map((line) => {
    const [seconds, key] = line.split(" ");
    return [Number(seconds) * 1000, key];
  });
  const drawn = (await page.evaluate(() => window.Ordnax_Bench)).slice(from);
  const ms = [];
  for (const [time, key] of drawn) {
    const earlier = shown.filter(([t, k]) => k === key && t <= time + 5);
    if (earlier.length) ms.push(time - earlier[earlier.length - 1][0]);
  }
  return { ms, shown: shown.length - 1, drawn: drawn.length };
}

function Report_Latency(what, { ms, shown, drawn }) {
  const figures = [["median", Median(ms)], ["p99", Quantile(ms, 0.99)], ["max", Math.max(...ms)]];
  console.log(`${what}: ${ms.length} frames matched of ${shown} the window showed (${drawn} drawn): ` +
    figures.map(([name, value]) => `${name} ${value.toFixed(1)} ms`).join(", "));
}

async function Main() {
  const from = { program: Program, sndsrv: Sndsrv, data: path.join(Here, "../DATA"), web: path.join(Here, "../web") };
  const run = Make_Run_Dir(Work, from, Settings_Record({ players: 2, games: 1 }));
  Browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium" });
  const url = await Start_Game(Work, run);
  await Open_Guest(url);

  // To the first round: AL, then a ROOKIE (Right past GUEST 1), then the shops.
  await Host_Keys("Return", "Return", "Return", ...Array(5).fill("Down"), "Return");
  await Wait_For("the name entry", async () => Shows_Centred(await Canvas(), "PLAYER 1 ENTER YOUR NAME:", 65));
  await Host_Type("AL");
  await Host_Keys("Return");
  await Wait_For("player 2's name entry", async () => Shows_Centred(await Canvas(), "PLAYER 2 ENTER YOUR NAME:", 65));
  await Host_Keys("Right", "Right");
  await Wait_For("a ROOKIE", async () => Shows_Centred(await Canvas(), "< COMPUTER: ROOKIE >", 95));
  await Host_Keys("Return");
  await Wait_For("AL's shop", async () => Shows_Centred(await Canvas(), "AL", 30));
  await Host_Keys("Return");
  await Wait_For("AL's turn", async () => {
    const picture = await Canvas();
    return Shows(picture, "ANGLE:", 4, 182) && Shows(picture, "PLAYER 1", 0, 0);
  }, 60000);
  await Sleep(1000);

  for (const guests of [1, 8]) {
    while (Guests.length < guests) await Open_Guest(url);
    await Sleep(1000);
    const idle = { cpu: 0, bytes: 0 };
    idle.bytes = await Bytes_During(async () => (idle.cpu = await Cpu_During(async () => {})));
    const sweeping = await Cpu_During(() => Sweep(1));
    console.log(`${guests} guest${guests > 1 ? "s" : ""}: game CPU ${idle.cpu.toFixed(1)} % of a core idle,` +
      ` ${sweeping.toFixed(1)} % sweeping the barrel (${Window_Seconds} s windows);` +
      ` ${idle.bytes.toFixed(0)} bytes/s a guest idle`);
    Report_Latency(`${guests} guest${guests > 1 ? "s" : ""}: host frame to guest 1's canvas`, await Latencies(2));
  }

  // A shot: the power up by some 100, the barrel at about 45 degrees (from 0, where the sweeps
  // end), then the flight to its end, or 10 s of it.
  for (const [key, ms] of [["Right", 2500], ["Up", 450]]) {
    await Xdo(["keydown", key]);
    await Sleep(ms);
    await Xdo(["keyup", key]);
  }
  let flight = 0, ended = false;
  const bytes = await Bytes_During(async () => {
    await Host_Keys("space");
    const start = Date.now();
    // Its end: the computer's turn, or a taunt in the bar if the shell hit.
    ended = await Wait_For("the shot's end", async () => {
      const picture = await Canvas();
      return Shows(picture, "PLAYER 2", 0, 0) || !Shows(picture, "ANGLE:", 4, 182);
    }, 10000).catch(() => false);
    flight = (Date.now() - start) / 1000;
  });
  console.log(`a flight (${ended ? "to its end" : "still going"} after ${flight.toFixed(1)} s):` +
    ` ${bytes.toFixed(0)} bytes/s a guest (8 guests)`);
}

try {
  await Main();
} finally {
  await Browser?.close();
  Stop_Game();
}
