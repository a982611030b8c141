// SPDX-License-Identifier: GPL-2.0-or-later
// The hosted game for the tests and benchmarks that play it for real: its run directory, the
// game in a window on an Xvfb of its own with its keys typed by xdotool, the window's picture
// and a guest page's canvas, and the game's texts read off them with its own font.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { chmodSync, copyFileSync, cpSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { promisify } from "node:util";

const Run = promisify(execFile);
export const Sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `check` every 50 ms until it gives something true, which it returns.
export async function Wait_For(what, check, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${ms} ms waiting for ${what}`);
    await Sleep(50);
  }
}

// ---- The run directory: copies of the programs beside DATA and web/ (the game takes its data
// from beside itself and writes its settings there), with the settings the caller wants.

// The 36-byte settings record (tests/support/settings_record.h has its layout) with the
// start-up defaults but for `players`, `games` and the shoot speed.
export function Settings_Record({ players, games, shoot_speed = 6 }) {
  const b = Buffer.alloc(36);
  b.writeFloatLE(9.8, 0); // gravity
  [0, 50, 5, 10, 15].forEach((v, i) => b.writeInt16LE(v, 4 + 2 * i)); // wind changes .. explosion size
  b.writeDoubleLE(shoot_speed, 14);
  [0, 75, players, 1].forEach((v, i) => b.writeInt16LE(v, 22 + 2 * i)); // padding, sound volume, players, dirt falls
  b.writeInt32LE(2500, 30); // initial cash
  b.writeInt16LE(games, 34);
  return b;
}

// The scratch folder `work` made anew: run/ with the programs, DATA and web/ given in `from`
// ({program, sndsrv, data, web}) and the settings record; home, cache, runtime and logs beside.
export function Make_Run_Dir(work, from, settings) {
  rmSync(work, { recursive: true, force: true });
  const run = path.join(work, "run");
  for (const dir of [run, path.join(work, "home"), path.join(work, "cache"), path.join(work, "logs")])
    mkdirSync(dir, { recursive: true });
  mkdirSync(path.join(work, "runtime"), { mode: 0o700 });
  chmodSync(path.join(work, "runtime"), 0o700);
  for (const [name, file] of [["ordnax", from.program], ["sndsrv", from.sndsrv]]) {
    copyFileSync(file, path.join(run, name));
    chmodSync(path.join(run, name), 0o755);
  }
  cpSync(from.data, path.join(run, "DATA"), { recursive: true });
  cpSync(from.web, path.join(run, "web"), { recursive: true });
  mkdirSync(path.join(run, "DATA/CONFIG"), { recursive: true });
  writeFileSync(path.join(run, "DATA/CONFIG/ORDNAX.CFG"), settings);
  Font = Load_Font(path.join(run, "DATA/MISC/ORDNAX.FNT"));
  return run;
}

// The programs, DATA and web/ that run.sh hands a game test in its environment, for Make_Run_Dir.
export const From_Environment = () => ({ program: process.env.ORDNAX_PROGRAM, sndsrv: process.env.ORDNAX_SNDSRV,
  data: process.env.ORDNAX_DATA, web: process.env.ORDNAX_WEB });

// ---- The game's font and texts on a picture

// DATA/MISC/ORDNAX.FNT: records of a character code and its 5 x 5 cells, column by column, a
// 16-bit 1 for ink; a code 0 ends the list.
function Load_Font(file) {
  const bytes = readFileSync(file);
  const glyphs = new Map();
  for (let at = 0; at + 51 <= bytes.length && bytes[at] !== 0; at += 51) {
    const cells = new Uint8Array(25);
    for (let i = 0; i < 25; ++i) cells[i] = bytes.readUInt16LE(at + 1 + 2 * i) === 1 ? 1 : 0;
    glyphs.set(String.fromCharCode(bytes[at]), cells);
  }
  return glyphs;
}
let Font = null; // Make_Run_Dir loads it from the run's DATA

// True when `text` is drawn at (x, y) as the game draws it: every inked cell of every character
// one colour, and no other cell of the characters' 5 x 5 boxes that colour.
export function Shows(picture, text, x, y) {
  let ink = null;
  const cells = [];
  for (let i = 0; i < text.length; ++i) {
    const glyph = Font.get(text[i]) || new Uint8Array(25);
    for (let column = 1; column <= 5; ++column)
      for (let row = 1; row <= 5; ++row) {
        const px = x + 6 * i + column, py = y + row;
        if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) return false;
        cells.push([picture.rgb[py * picture.width + px], glyph[(column - 1) * 5 + row - 1]]);
      }
  }
  for (const [colour, inked] of cells) if (inked && (ink ??= colour) !== colour) return false;
  return ink !== null && cells.every(([colour, inked]) => inked || colour !== ink);
}
// Draw_Text_Centred's place.
export const Shows_Centred = (picture, text, y) => Shows(picture, text, Math.round(159 - text.length * 3), y);

// The number drawn at (x, y), up to `most` digits; null when none is there.
export function Read_Number(picture, x, y, most = 3) {
  let digits = "";
  for (let i = 0; i < most; ++i) {
    const digit = "0123456789".split("").find((d) => Shows(picture, d, x + 6 * i, y));
    if (!digit) break;
    digits += digit;
  }
  return digits ? Number(digits) : null;
}

// ---- The game's screens, told from a picture

// The status bar's face and text colours, learnt from the first aiming screen: a message in the
// bar (a taunt, the round's winner) is told by them.
let Bar = null;

// Which screen a picture shows: {kind, player} with kind one of menu, new tournament, name
// entry, shop, aim, message, score table, congratulations, or "" for any other (a screen being
// drawn, a flight between the bar's redraws...). `names` are the players' by number, for the
// shop's.
export function Screen(picture, names) {
  if (picture.width !== 320) return { kind: "" };
  if (Shows_Centred(picture, "NEW TOURNAMENT", 65) && Shows_Centred(picture, "QUIT", 95)) return { kind: "menu" };
  if (Shows_Centred(picture, "START GAME", 115)) return { kind: "new tournament" };
  for (let n = 1; n <= 4; ++n)
    if (Shows_Centred(picture, `PLAYER ${n} ENTER YOUR NAME:`, 65)) return { kind: "name entry", player: n };
  if (Shows_Centred(picture, "YE OL' WEAPON SHOPPE", 20)) {
    const player = names.findIndex((name) => name && Shows_Centred(picture, name, 30));
    return player > 0 ? { kind: "shop", player } : { kind: "" };
  }
  // The tournament's winner shows over the last score table.
  if (Shows_Centred(picture, "C O N G R A T U L A T I O N S !", 85)) return { kind: "congratulations" };
  if (Shows_Centred(picture, "SCORE TABLE", 60)) return { kind: "score table" };
  if (Shows(picture, "ANGLE:", 4, 182)) {
    Bar ??= Bar_Colours(picture);
    for (let n = 1; n <= 4; ++n) if (Shows(picture, `PLAYER ${n}`, 0, 0)) return { kind: "aim", player: n };
    return { kind: "" };
  }
  if (Bar && Bar_Message(picture)) return { kind: "message", text: Bar_Line(picture) };
  return { kind: "" };
}
// One message follows another in the bar (two taunts, then the round's winner): they are told
// apart by the line's pixels.
export const Same_Screen = (a, b) => a.kind === b.kind && a.player === b.player && a.text === b.text;
const Bar_Line = (picture) => picture.rgb.subarray(186 * picture.width, 193 * picture.width).join();

function Bar_Colours(picture) {
  const at = (x, y) => picture.rgb[y * picture.width + x];
  return { face: at(3, 181), text: at(5, 184) }; // beside "ANGLE:", and the A's left stroke
}

// The bar's face at its corners and text on its line, with no "ANGLE:".
function Bar_Message(picture) {
  const at = (x, y) => picture.rgb[y * picture.width + x];
  if (![[3, 181], [316, 181], [3, 196], [316, 196]].every(([x, y]) => at(x, y) === Bar.face)) return false;
  for (let x = 2; x < 318; ++x) for (let y = 187; y <= 191; ++y) if (at(x, y) === Bar.text) return true;
  return false;
}

// ---- The host: Xvfb, the game in a window there, xdotool. One game at a time: `Host` is it.

export const Host = { work: "", xvfb: null, game: null, out: "", exit: null, window: "", env: null };

function Spawn_Logged(command, args, options, name) {
  const child = spawn(command, args, options);
  child.stderr?.on("data", (d) => writeFileSync(path.join(Host.work, "logs", `${name}.err`), d, { flag: "a" }));
  return child;
}

async function Start_Xvfb() {
  const xvfb = Spawn_Logged("Xvfb", ["-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
    { stdio: ["ignore", "pipe", "pipe"] }, "xvfb");
  Host.xvfb = xvfb;
  let out = "";
  xvfb.stdout.on("data", (d) => (out += d));
  const display = await Wait_For("Xvfb's display number", () => /^(\d+)\n/.exec(out)?.[1], 20000);
  return `:${display}`;
}

// The game of the run directory `run` (made by Make_Run_Dir in `work`) hosting on 127.0.0.1
// (unless `host` is false), in a window on a new Xvfb, with HOME and the XDG folders in `work`;
// its output goes to work/logs. Returns the link for the guests (null when not hosting) once
// the window is there, at the start-up log.
export async function Start_Game(work, run, { host = true } = {}) {
  Host.work = work;
  const display = await Start_Xvfb();
  Host.env = { ...process.env, DISPLAY: display };
  const env = {
    ...Host.env, HOME: path.join(work, "home"), XDG_CONFIG_HOME: path.join(work, "home/config"),
    XDG_CACHE_HOME: path.join(work, "cache"), XDG_RUNTIME_DIR: path.join(work, "runtime"),
    SDL_VIDEODRIVER: "x11", SDL_AUDIODRIVER: "dummy", ASAN_OPTIONS: `${process.env.ASAN_OPTIONS || ""}:detect_leaks=0`,
  };
  const game = Spawn_Logged(path.join(run, "ordnax"), ["--window", ...(host ? ["--host=127.0.0.1:0"] : [])],
    { cwd: path.join(work, "home"), env, stdio: ["ignore", "pipe", "pipe"] }, "game");
  Host.game = game;
  game.stdout.on("data", (d) => {
    Host.out += d;
    writeFileSync(path.join(work, "logs/game.out"), d, { flag: "a" });
  });
  game.on("exit", (code, signal) => (Host.exit = { code, signal }));
  const url = host ? await Wait_For("the join line", () => /^join: (\S+)$/m.exec(Host.out)?.[1]) : null;
  await Wait_For("the start-up log", () => /^Press any key to start\.\.\./m.test(Host.out), 60000);
  // Keys go to the window under the pointer: there is no window manager to give it the focus.
  Host.window = await Wait_For("the game's window", async () => {
    const id = (await Xdo(["search", "--onlyvisible", "--name", "^Ordnax"]).catch(() => "")).split("\n")[0];
    return id && (await Xdo(["mousemove", "--window", id, "100", "100"]).then(() => id, () => ""));
  });
  return url;
}

// The game killed if it still runs, and its Xvfb ended.
export function Stop_Game() {
  if (Host.game && !Host.exit) Host.game.kill("SIGKILL");
  Host.xvfb?.kill();
}

export const Xdo = async (args) => (await Run("xdotool", args, { env: Host.env })).stdout.trim();
export const Host_Keys = (...keys) => Xdo(["key", "--delay", "80", ...keys]);
export const Host_Type = (text) => Xdo(["type", "--delay", "80", text]);
export const Title = () => Xdo(["getwindowname", Host.window]);
export async function Host_Hold(key, ms) {
  await Xdo(["keydown", key]);
  await Sleep(ms);
  await Xdo(["keyup", key]);
}
// The window as a PNG, to be looked at.
export const Window_Shot = (file) => Run("import", ["-window", Host.window, file], { env: Host.env });

// Where the middle of the game pixel (x, y) of a `width` x `height` picture is in the window's
// picture `shown`: the game's picture is 4:3 there, as large as fits, centred.
export function Window_Point(shown, width, height, x, y) {
  const scale = Math.min(shown.width / 4, shown.height / 3);
  const left = (shown.width - 4 * scale) / 2, top = (shown.height - 3 * scale) / 2;
  return [Math.floor(left + ((x + 0.5) * 4 * scale) / width), Math.floor(top + ((y + 0.5) * 3 * scale) / height)];
}

// The window's picture as {width, height, rgb}, one 0xRRGGBB a pixel.
export async function Window_Picture() {
  const { stdout } = await Run("import", ["-window", Host.window, "-depth", "8", "ppm:-"],
    { env: Host.env, encoding: "buffer", maxBuffer: 64 << 20 });
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(stdout.toString("latin1", 0, 40));
  assert.ok(header, "import gave no PPM");
  const width = Number(header[1]), height = Number(header[2]);
  const rgb = new Uint32Array(width * height);
  for (let i = 0, at = header[0].length; i < rgb.length; ++i, at += 3)
    rgb[i] = (stdout[at] << 16) | (stdout[at + 1] << 8) | stdout[at + 2];
  return { width, height, rgb };
}

// The game's picture as the window shows it, one sample a game pixel: a `width` x `height`
// picture as the canvas gives it, for Shows and Read_Number.
export async function Window_Game_Picture(width = 320, height = 200) {
  const shown = await Window_Picture();
  const rgb = new Uint32Array(width * height);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const [wx, wy] = Window_Point(shown, width, height, x, y);
      rgb[y * width + x] = shown.rgb[wy * shown.width + wx];
    }
  return { width, height, rgb };
}

// The guest's canvas as {width, height, rgb}: the picture as the page drew it.
export async function Canvas_Picture(page) {
  const { width, height, data } = await page.evaluate(() => {
    const canvas = document.getElementById("picture");
    const image = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    let text = "";
    for (let i = 0; i < image.data.length; i += 4)
      text += String.fromCharCode(image.data[i], image.data[i + 1], image.data[i + 2]);
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  });
  const bytes = Buffer.from(data, "base64");
  const rgb = new Uint32Array(width * height);
  for (let i = 0; i < rgb.length; ++i) rgb[i] = (bytes[3 * i] << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
  return { width, height, rgb };
}

// A page for guest `n` in its own context (a browser of its own: its own token); the same
