// SPDX-License-Identifier: GPL-2.0-or-later
// The hosted game over loopback with real browsers (run by bench/remote_bench.sh): the game in a
// window on an Xvfb of its own, guests' pages in headless Chromium. It plays the first round of
// a 2-player game (the host's AL and a ROOKIE) twice: once without --host, for the window's own
// figures, and once hosting, with 1, 8 and 64 pages (7 guests, the rest watchers). Measures:
//   - a key to the host's reaction: on player 1's name entry a letter and Backspace, typed in
//     turn, by the host's keyboard (XTest) and then, with the seat stepped to the guest, on the
//     guest's page; each press timed to where the X server shows the name change;
//   - host frame to guest canvas: the host sweeps the barrel with Up and Down; each change of
//     the angle's digits is timed where the X server shows it (remote_bench.py reading the
//     window) and where the page puts it on its canvas; median and 99th percentile;
//   - bytes a second each page receives over its WebSocket, idle and during a shell's flight;
//   - CPU, in % of one core, from each thread's run time (/proc/PID/task/*/schedstat): the
//     game's own thread, the guests' network thread, and the whole game; idle, sweeping and
//     over a flight, alone and with 1, 8 and 64 pages.
import { spawn } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";
import {
  Canvas_Picture, Host, Host_Keys, Host_Type, Make_Run_Dir, Settings_Record, Shows, Shows_Centred,
  Sleep, Start_Game, Stop_Game, Wait_For, Window_Game_Picture, Window_Picture, Window_Point, Window_Shot, Xdo,
} from "../tests/web/hosted_game.mjs";

const Here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(path.join(Here, "../tests/web/package.json"))("playwright-core");
const [Work, Program, Sndsrv] = process.argv.slice(2);
const Window_Seconds = Number(process.env.SECONDS_TO_MEASURE || 5);
const Failed_Shot = path.join(process.env.TMPDIR || "/tmp", "ordnax-remote-bench-failed.png");
const Presses = 100; // keys typed for each reaction figure
const Press_Gap = 100; // ms between them

// The angle's three digit cells in the status bar, game pixels: what the sweep changes.
const Probe = { x: 5, y: 190, w: 18, h: 5 };
// The first character of the name being typed on a name-entry screen.
const Name_Cell = { x: 114, y: 86, w: 5, h: 5 };

const Median = (v) => Quantile(v, 0.5);
function Quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}
const Figures = (ms) =>
  [["median", Median(ms)], ["p99", Quantile(ms, 0.99)], ["max", Math.max(...ms)]]
    .map(([name, value]) => `${name} ${value.toFixed(1)} ms`).join(", ");

// ---- CPU: each thread's run time in ns, by whose it is.

function Thread_Ns(pid) {
  const ns = { game: 0, guests: 0, all: 0 };
  for (const tid of readdirSync(`/proc/${pid}/task`)) {
    let time, name;
    try {
      time = Number(readFileSync(`/proc/${pid}/task/${tid}/schedstat`, "utf8").split(" ")[0]);
      name = readFileSync(`/proc/${pid}/task/${tid}/comm`, "utf8").trim();
    } catch {
      continue; // a thread that has just ended
    }
    ns.all += time;
    if (Number(tid) === pid) ns.game += time;
    else if (name === "ordnax-guests") ns.guests += time;
  }
  return ns;
}

// % of one core each part of the game used while `act` ran (and at least `least` ms).
async function Cpu_During(act, least = Window_Seconds * 1000) {
  const before = Thread_Ns(Host.game.pid), start = process.hrtime.bigint();
  await Promise.all([act(), Sleep(least)]);
  const after = Thread_Ns(Host.game.pid), ns = Number(process.hrtime.bigint() - start);
  const cpu = {};
  for (const part of Object.keys(before)) cpu[part] = (100 * (after[part] - before[part])) / ns;
  return cpu;
}
const Cpu_Text = (cpu) =>
  `game thread ${cpu.game.toFixed(2)} %, network thread ${cpu.guests.toFixed(2)} %, all ${cpu.all.toFixed(2)} %`;

// ---- The guests: pages whose WebSocket bytes are counted, whose canvas changes in the probe's
// rectangle are timed as the page puts them there, and whose key presses are timed.

let Browser;
const Guests = [];
async function Open_Guest(url) {
  const context = await Browser.newContext({ viewport: { width: 800, height: 600 } });
  await context.addInitScript((probe) => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    let last = "";
    window.Ordnax_Bench = [];
    window.Ordnax_Keys = [];
    window.addEventListener("keydown", () => window.Ordnax_Keys.push(performance.timeOrigin + performance.now()),
      { capture: true });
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
  const guest = { page, context, bytes: 0, messages: 0 };
  page.on("websocket", (socket) => socket.on("framereceived", (frame) => {
    guest.bytes += frame.payload.length;
    ++guest.messages;
  }));
  await page.goto(url);
  await Wait_For("the page's welcome", async () => /connected|watching/.test(await page.locator("#status").innerText()));
  Guests.push(guest);
  return guest;
}

// Bytes and messages a second each guest received while `act` ran, on average over the guests,
// as a text.
async function Bytes_During(act) {
  const bytes = Guests.map((g) => g.bytes), messages = Guests.map((g) => g.messages), start = Date.now();
  await act();
  const seconds = (Date.now() - start) / 1000;
  const rate = (now, before) => now.reduce((sum, n, i) => sum + (n - before[i]), 0) / Guests.length / seconds;
  return `${rate(Guests.map((g) => g.bytes), bytes).toFixed(0)} bytes/s a page` +
    ` (${rate(Guests.map((g) => g.messages), messages).toFixed(1)} messages/s)`;
}

// ---- The window: a rectangle of game pixels watched by remote_bench.py, which can also type.

// Starts remote_bench.py on `rect`; returns { stop() } giving its lines as [ms, key] once
// stopped, presses as [ms, "press", name].
async function Watch_Window(rect, keys = null) {
  const shown_now = await Window_Picture();
  const at = (x, y) => Window_Point(shown_now, 320, 200, x, y);
  const [x0, y0] = at(rect.x, rect.y), [x1, y1] = at(rect.x + rect.w - 1, rect.y + rect.h - 1);
  const points = [];
  for (let y = rect.y; y < rect.y + rect.h; ++y)
    for (let x = rect.x; x < rect.x + rect.w; ++x) {
      const [wx, wy] = at(x, y);
      points.push(`${wx - x0}:${wy - y0}`);
    }
  const args = [path.join(Here, "remote_bench.py"), Host.window, `${x0}`, `${y0}`, `${x1 - x0 + 1}`,
    `${y1 - y0 + 1}`, points.join(",")];
  if (keys) args.push(keys, `${Press_Gap}`);
  const watcher = spawn("python3", args, { env: Host.env, stdio: ["ignore", "pipe", "inherit"] });
  let out = "";
  watcher.stdout.on("data", (d) => (out += d));
  await Sleep(300);
  return {
    stop() {
      watcher.kill();
      return out.trim().split("\n").map((line) => {
        const [seconds, ...rest] = line.split(" ");
        return [Number(seconds) * 1000, ...rest];
      });
    },
  };
}

// For each press, the time to the first change of the watched rectangle after it.
function Reactions(presses, changes) {
  const ms = [];
  for (const [i, at] of presses.entries()) {
    const until = presses[i + 1] ?? Infinity;
    const change = changes.find(([t]) => t >= at && t < until);
    if (change) ms.push(change[0] - at);
  }
  return ms;
}

// The host's keyboard on the name being typed: a letter and Backspace in turn.
async function Host_Reaction() {
  const watch = await Watch_Window(Name_Cell, "a,BackSpace");
  await Sleep(Presses * Press_Gap + 300);
  const lines = watch.stop();
  await Host_Keys("BackSpace", "BackSpace"); // the typing goes on until the watcher is stopped
  const presses = lines.filter((l) => l[1] === "press").slice(0, Presses).map((l) => l[0]);
  return Reactions(presses, lines.filter((l) => l[1] !== "press"));
}

// The same typed on a guest's page.
async function Guest_Reaction(page) {
  const watch = await Watch_Window(Name_Cell);
  const from = await page.evaluate(() => window.Ordnax_Keys.length);
  for (let i = 0; i < Presses; ++i) {
    await page.keyboard.press(i % 2 ? "Backspace" : "a");
    await Sleep(Press_Gap);
  }
  await Sleep(300);
  const changes = watch.stop();
  const presses = (await page.evaluate(() => window.Ordnax_Keys)).slice(from);
  return Reactions(presses, changes);
}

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
  const watch = await Watch_Window(Probe);
  const page = Guests[0].page;
  const from = await page.evaluate(() => window.Ordnax_Bench.length);
  await Sweep(sweeps);
  await Sleep(500);
  const shown = watch.stop();
  const drawn = (await page.evaluate(() => window.Ordnax_Bench)).slice(from);
  const ms = [];
  for (const [time, key] of drawn) {
    const earlier = shown.filter(([t, k]) => k === key && t <= time + 5);
    if (earlier.length) ms.push(time - earlier[earlier.length - 1][0]);
  }
  return { ms, shown: shown.length - 1, drawn: drawn.length };
}

// ---- The game: to AL's first turn against a ROOKIE, and a shot.

const Window_Shows = async (text, x, y) => Shows(await Window_Game_Picture(), text, x, y);
const Window_Shows_Centred = async (text, y) => Shows_Centred(await Window_Game_Picture(), text, y);

async function To_The_Name_Entry() {
  await Host_Keys("Return", "Return", "Return", ...Array(5).fill("Down"), "Return");
  await Wait_For("the name entry", () => Window_Shows_Centred("PLAYER 1 ENTER YOUR NAME:", 65));
}

// From player 1's name entry, with PERSON chosen, to AL's first turn.
async function To_The_First_Turn() {
  await Host_Type("AL");
  await Host_Keys("Return");
  await Wait_For("player 2's name entry", () => Window_Shows_Centred("PLAYER 2 ENTER YOUR NAME:", 65));
  while (!(await Window_Shows_Centred("< COMPUTER: ROOKIE >", 95))) await Host_Keys("Right");
  await Host_Keys("Return");
  await Wait_For("AL's shop", () => Window_Shows_Centred("AL", 30));
  await Host_Keys("Return");
  await Wait_For("AL's turn", async () => {
    const picture = await Window_Game_Picture();
    return Shows(picture, "ANGLE:", 4, 182) && Shows(picture, "PLAYER 1", 0, 0);
  }, 60000);
  await Sleep(1000);
}

// A shot: the power up by some 100, the barrel at about 45 degrees (from 0, where the sweeps
// end), then the flight to its end (the computer's turn, or a taunt in the bar if the shell
// hit), or 10 s of it. Returns the CPU over the flight, its length and whether it ended.
async function Shot() {
  for (const [key, ms] of [["Right", 2500], ["Up", 450]]) {
    await Xdo(["keydown", key]);
    await Sleep(ms);
    await Xdo(["keyup", key]);
  }
  let seconds = 0, ended = false;
  const cpu = await Cpu_During(async () => {
    await Host_Keys("space");
    const start = Date.now();
    ended = await Wait_For("the shot's end", async () => {
      const picture = await Window_Game_Picture();
      return Shows(picture, "PLAYER 2", 0, 0) || !Shows(picture, "ANGLE:", 4, 182);
    }, 10000).catch(() => false);
    seconds = (Date.now() - start) / 1000;
  }, 0);
  return { cpu, seconds, ended };
}

const Flight_Text = ({ cpu, seconds, ended }) =>
  `${Cpu_Text(cpu)} (${ended ? "to its end" : "still going"} after ${seconds.toFixed(1)} s)`;

// Plays `act` on a game of its own in Work/NAME (hosting unless `host` is false), which it is given
// the guests' link; the window is saved to Failed_Shot if `act` fails.
async function With_Game(name, host, act) {
  const from = { program: Program, sndsrv: Sndsrv, data: path.join(Here, "../DATA"), web: path.join(Here, "../web") };
  const work = path.join(Work, name);
  const run = Make_Run_Dir(work, from, Settings_Record({ players: 2, games: 1 }));
  const url = await Start_Game(work, run, { host });
  try {
    await act(url);
  } catch (error) {
    await Window_Shot(Failed_Shot).catch(() => {});
    console.log(`the window as it failed: ${Failed_Shot}`);
    throw error;
  } finally {
    Stop_Game();
  }
}

const Alone = () =>
  With_Game("alone", false, async () => {
    await To_The_Name_Entry();
    const host_ms = await Host_Reaction();
    console.log(`without --host: the host's key to the window: ${host_ms.length} of ${Presses}: ${Figures(host_ms)}`);
    await To_The_First_Turn();
    console.log(`without --host: idle ${Cpu_Text(await Cpu_During(async () => {}))}`);
    console.log(`without --host: sweeping ${Cpu_Text(await Cpu_During(() => Sweep(1)))}`);
    console.log(`without --host: a flight: ${Flight_Text(await Shot())}`);
  });

const Hosted = () =>
  With_Game("hosted", true, async (url) => {
    await Open_Guest(url);
    await To_The_Name_Entry();
    const host_ms = await Host_Reaction();
    console.log(`hosting: the host's key to the window: ${host_ms.length} of ${Presses}: ${Figures(host_ms)}`);
    await Host_Keys("Right");
    await Wait_For("GUEST 1's seat", () => Window_Shows_Centred("< GUEST 1 >", 95));
    const guest_ms = await Guest_Reaction(Guests[0].page);
    console.log(`hosting: a guest's key to the window: ${guest_ms.length} of ${Presses}: ${Figures(guest_ms)}`);
    await Host_Keys("Left");
    await Wait_For("PERSON again", () => Window_Shows_Centred("PERSON >", 95));
    await To_The_First_Turn();

    for (const pages of [1, 8, 64]) {
      while (Guests.length < pages) await Open_Guest(url);
      await Sleep(2000);
      const name = `${pages} page${pages > 1 ? "s" : ""}`;
      let idle;
      const bytes = await Bytes_During(async () => (idle = await Cpu_During(async () => {})));
      console.log(`${name}: idle ${Cpu_Text(idle)}; ${bytes}`);
      // ORDNAX_PERF=FILE: the game's threads sampled by perf into FILE-N through the sweep.
      const perf = process.env.ORDNAX_PERF && spawn("perf", ["record", "-F", "4000", "-g", "-p",
        `${Host.game.pid}`, "-o", `${process.env.ORDNAX_PERF}-${pages}`], { stdio: "ignore" });
      let sweeping;
      const sweep_bytes = await Bytes_During(async () => (sweeping = await Cpu_During(() => Sweep(1))));
      if (perf) {
        perf.kill("SIGINT");
        await new Promise((resolve) => perf.on("exit", resolve));
      }
      console.log(`${name}: sweeping ${Cpu_Text(sweeping)}; ${sweep_bytes}`);
      if (pages <= 8) {
        const { ms, shown, drawn } = await Latencies(2);
        console.log(`${name}: host frame to guest 1's canvas: ${ms.length} frames matched of ${shown} the window` +
          ` showed (${drawn} drawn): ${Figures(ms)}`);
      }
    }
    while (Guests.length > 8) await Guests.pop().context.close();
    await Sleep(2000);
    let flight;
    const bytes = await Bytes_During(async () => (flight = await Shot()));
    console.log(`8 pages: a flight: ${Flight_Text(flight)}; ${bytes}`);
  });

try {
  Browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium" });
  await Alone();
  await Hosted();
} finally {
  await Browser?.close();
  Stop_Game();
}
