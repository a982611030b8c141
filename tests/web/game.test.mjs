// SPDX-License-Identifier: GPL-2.0-or-later
// The hosted game played end to end: the real game in a window on an Xvfb of its own, its keys
// typed with xdotool, and two guests in headless Chromium (two browser contexts: two browsers,
// two tokens). A tournament of 3 rounds for 4 players: the host's AL, GUEST 1's BO, GUEST 2's
// CY and a computer (ACE), played to the tournament's winner. Along the way: the guests' canvas
// is the window's picture; the host's keys do nothing in a guest's turn and a guest's in the
// host's; a guest that drops and comes back in the same browser gets its seat back; the sound
// files are fetched.
//
// Where things are comes from the environment (tests/CMakeLists.txt): ORDNAX_PROGRAM and
// ORDNAX_SNDSRV (the built programs), ORDNAX_DATA and ORDNAX_WEB (the sources' DATA and web/),
// ORDNAX_WORK (a scratch folder: the run directory, HOME, the logs and the screenshots).
//
// What is on the screen is read from guest 1's canvas: the game's texts are drawn with its own
// 5 x 5 font, so a text at its place is known exactly (Shows, in hosted_game.mjs).
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { after, test } from "node:test";
import { chromium } from "playwright-core";
import {
  Canvas_Picture, Host, Host_Hold, Host_Keys, Host_Type, From_Environment, Make_Run_Dir, Read_Number, Same_Screen, Screen,
  Settings_Record, Shows, Shows_Centred, Sleep, Start_Game, Stop_Game, Title, Wait_For, Window_Picture, Window_Point,
  Window_Shot, Xdo,
} from "./hosted_game.mjs";

const Work = process.env.ORDNAX_WORK || "/tmp/ordnax-web-game";
const Shots = path.join(Work, "shots");
const Viewport = { width: 800, height: 600 };

// ---- The players

const Players = [
  null,
  { name: "AL", who: "host" },
  { name: "BO", who: "guest", guest: 1 },
  { name: "CY", who: "guest", guest: 2 },
  { name: "ACE", who: "computer" },
];
const Winner_Texts = Players.slice(1).map((p) => `${p.name} IS THE WINNER!`);
const Names = Players.map((p) => p?.name);

// ---- The guests

let Browser = null;
const Guests = [null];

// A page for guest `n` in its own context (a browser of its own: its own token); the same
// context again is the same browser coming back.
async function Open_Guest(n, url, context = null) {
  const guest = Guests[n] || { n, sounds: new Set(), music: new Set(), errors: [] };
  guest.context = context || (await Browser.newContext({ viewport: Viewport }));
  guest.page = await guest.context.newPage();
  guest.page.on("response", (response) => {
    if (response.status() !== 200) return;
    const file = new URL(response.url()).pathname;
    if (/^\/sound\/[A-Z0-9_]+\.WAV$/.test(file)) guest.sounds.add(file);
    if (/^\/music\/[A-Z0-9_]+\.wav$/.test(file)) guest.music.add(file);
  });
  guest.page.on("pageerror", (error) => guest.errors.push(error.message));
  await guest.page.goto(url);
  Guests[n] = guest;
  return guest;
}
const Status = (guest) => guest.page.locator("#status").innerText();
// The status line's part for guest n seated on player's seat with its name.
const Seat_Line = (n, player, name) => new RegExp(`GUEST ${n} — PLAYER ${player}: ${name}( ·|$)`);
const Wait_Status = (guest, pattern) =>
  Wait_For(`guest ${guest.n}'s status line to match ${pattern}`, async () => pattern.test(await Status(guest)));

// What the host's window shows now, read from guest 1's canvas.
const Now = async () => Screen(await Canvas_Picture(Guests[1].page), Names);
const Wait_Screen = (what, check, ms) =>
  Wait_For(what, async () => {
    const screen = await Now();
    return check(screen) && screen;
  }, ms);
const Wait_Angle = (what, check, ms) =>
  Wait_For(what, async () => {
    const angle = Read_Number(await Canvas_Picture(Guests[1].page), 4, 189);
    return angle !== null && check(angle) && { angle };
  }, ms).then((found) => found.angle);
const Wait_Canvas = (what, check, ms) => Wait_For(what, async () => check(await Canvas_Picture(Guests[1].page)), ms);

const Angle = async () => Read_Number(await Canvas_Picture(Guests[1].page), 4, 189);

// ---- The picture check

async function Take_Shots(name) {
  await Window_Shot(path.join(Shots, `${name}-host.png`));
  for (const guest of Guests.slice(1))
    if (!guest.page.isClosed()) await guest.page.screenshot({ path: path.join(Shots, `${name}-guest${guest.n}.png`) });
}

// Each guest's canvas at 300 game pixels spread over the picture is the window's picture there:
// a calm moment is one where two grabs of the window around the
// canvas agree. Screenshots of the window and both pages go to the shots folder as `name`-*.png.
async function Expect_Window_Picture(name) {
  await Take_Shots(name);
  for (const guest of Guests.slice(1)) {
    let wrong = "";
    for (let attempt = 0; attempt < 10; ++attempt) {
      const before = await Window_Picture();
      const canvas = await Canvas_Picture(guest.page);
      const later = await Window_Picture();
      wrong = Picture_Difference(canvas, before, later);
      if (!wrong) break;
      await Sleep(200);
    }
    assert.equal(wrong, "", `${name}: guest ${guest.n}'s canvas is not the window's picture`);
  }
}

function Picture_Difference(canvas, before, later) {
  let seed = 12345;
  const colours = new Set();
  for (let i = 0; i < 300; ++i) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    const x = seed % canvas.width, y = Math.floor(seed / canvas.width) % canvas.height;
    const [wx, wy] = Window_Point(before, canvas.width, canvas.height, x, y);
    const shown = before.rgb[wy * before.width + wx];
    if (later.rgb[wy * later.width + wx] !== shown) return "the window moved on meanwhile";
    const drawn = canvas.rgb[y * canvas.width + x];
    if (drawn !== shown)
      return `game pixel ${x},${y} is ${drawn.toString(16)} on the canvas, ${shown.toString(16)} in the window`;
    colours.add(shown);
  }
  // Every screen compared has a few colours: fewer is a blank window and a blank canvas.
  return colours.size >= 3 ? "" : `only ${colours.size} colours in the window`;
}

// ---- The turns

const Checked = { host_turn: false, guest_turn: false, drop: false };

// A key held with `down` until the barrel moves, then a little longer, and let go with `up`. A
// press that comes before the aiming loop reads the player's keys is dropped: it is tried again.
async function Aim(who, down, up) {
  for (let attempt = 0; ; ++attempt) {
    const angle = await Angle();
    await down();
    const moved = await Wait_Angle(`${who}'s barrel to move`, (a) => a !== angle, 1500).catch(() => null);
    await Sleep(moved === null ? 0 : 300);
    await up();
    if (moved !== null) return;
    assert.ok(attempt < 5, `${who}'s key never moved the barrel`);
  }
}

// The barrel stays while `hold` holds the keys of someone whose turn it is not.
async function Expect_Barrel_Stays(what, hold) {
  await Sleep(200);
  const angle = await Angle();
  await hold();
  await Sleep(300);
  assert.equal(await Angle(), angle, `${what} moved the barrel`);
}

// A guest's turn: it aims with ArrowUp, the host's Up does nothing, it fires. Guest 2's first
// turn starts with a drop: the window waits for it, and the same browser coming back takes its
// seat again.
async function Guest_Turn(n, url) {
  let guest = Guests[Players[n].guest];
  if (guest.n === 2 && !Checked.drop) {
    await guest.page.close();
    await Wait_For("the window to wait for GUEST 2", async () => / - waiting for GUEST 2$/.test(await Title()));
    guest = await Open_Guest(2, url, guest.context);
    await Wait_Status(guest, Seat_Line(2, 3, "CY"));
    await Wait_For("the window to wait for nobody", async () => (await Title()) === "Ordnax - 2 guests");
    await Expect_Window_Picture("back"); // the page come back has the whole picture
    Checked.drop = true;
  }
  const keyboard = guest.page.keyboard;
  await Aim(`guest ${guest.n}`, () => keyboard.down("ArrowUp"), () => keyboard.up("ArrowUp"));
  await Expect_Barrel_Stays("the host's Up in a guest's turn", () => Host_Hold("Up", 500));
  Checked.guest_turn = true;
  await Fire(n, () => keyboard.press("x"), () => keyboard.press("Space"));
}

// The host's turn: the same with the roles the other way round, both guests holding ArrowUp.
async function Host_Turn(n) {
  await Aim("the host", () => Xdo(["keydown", "Up"]), () => Xdo(["keyup", "Up"]));
  await Expect_Barrel_Stays("a guest's ArrowUp in the host's turn", async () => {
    for (const guest of Guests.slice(1)) await guest.page.keyboard.down("ArrowUp");
    await Sleep(500);
    for (const guest of Guests.slice(1)) await guest.page.keyboard.up("ArrowUp");
  });
  Checked.host_turn = true;
  await Fire(n, () => Host_Keys("x"), () => Host_Keys("space"));
}

// The big red button (taken with X unless it is the weapon already), then the shot: the turn is
// over when the screen is another.
async function Fire(n, take_next_weapon, fire) {
  const armed = async () => Shows(await Canvas_Picture(Guests[1].page), "BIG RED BUTTON", 140, 189);
  if (!(await armed())) {
    await take_next_weapon();
    await Wait_For("the big red button", armed, 5000);
  }
  await fire();
  await Wait_Screen(`player ${n}'s shot`, (s) => !(s.kind === "aim" && s.player === n), 20000);
}

// ---- The test

after(async () => {
  await Browser?.close().catch(() => {});
  Stop_Game();
});

// On a failure the window and the pages are kept as failed-*.png, and their lines told.
test("two guests and the host play a tournament to its winner", { timeout: 170000 }, async (t) => {
  try {
    await Play_Tournament(t);
  } catch (error) {
    await Take_Shots("failed").catch(() => {});
    t.diagnostic(`the window's title: ${await Title().catch(() => "none")}`);
    for (const guest of Guests.slice(1))
      t.diagnostic(`guest ${guest.n}: ${await Status(guest).catch(() => "no page")}`);
    throw error;
  }
});

async function Play_Tournament(t) {
  const started = Date.now();
  // 4 players, 3 rounds, the quickest shells the options menu offers.
  const run = Make_Run_Dir(Work, From_Environment(), Settings_Record({ players: 4, games: 3, shoot_speed: 15 }));
  mkdirSync(Shots);
  Browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium" });
  const url = await Start_Game(Work, run);

  await Open_Guest(1, url);
  await Open_Guest(2, url);
  await Wait_Status(Guests[1], /GUEST 1 — watching/);
  await Wait_Status(Guests[2], /GUEST 2 — watching/);
  await Wait_For("the window to count 2 guests", async () => (await Title()) === "Ordnax - 2 guests");

  // The log, the title, the main menu; NEW TOURNAMENT with the settings file's players and rounds.
  await Host_Keys("Return", "Return");
  await Wait_Screen("the main menu", (s) => s.kind === "menu");
  await Expect_Window_Picture("menu");
  await Host_Keys("Return");
  await Wait_Screen("the new tournament's menu", (s) => s.kind === "new tournament");
  const menu = await Canvas_Picture(Guests[1].page);
  assert.ok(Shows_Centred(menu, "PLAYERS: 4", 65) && Shows_Centred(menu, "GAMES: 3", 95), "not the settings' players");
  await Host_Keys(...Array(5).fill("Down"), "Return");

  // The names: the host's, each guest's on its own page once the host gave it the seat, ACE's.
  const Name_Entry = (n) => Wait_Screen(`player ${n}'s name entry`, (s) => s.kind === "name entry" && s.player === n);
  await Name_Entry(1);
  await Host_Type("AL");
  await Host_Keys("Return");
  for (const n of [2, 3]) {
    const guest = Guests[Players[n].guest];
    await Name_Entry(n);
    await Host_Keys("Right");
    await Wait_Canvas(`GUEST ${guest.n} on player ${n}'s seat`, (p) => Shows_Centred(p, `< GUEST ${guest.n} >`, 95));
    // The window shows the seat once it reads the guest's keys: not one key may be lost.
    await guest.page.keyboard.type(Players[n].name, { delay: 50 });
    await Wait_Canvas(`${Players[n].name} typed`, (p) => Shows(p, `${Players[n].name}_`, 113, 85), 5000);
    await guest.page.keyboard.press("Enter");
    await Wait_Status(guest, Seat_Line(guest.n, n, Players[n].name));
  }
  await Name_Entry(4);
  await Host_Keys("Right", "Right", "Right", "Right");
  await Wait_Canvas("ACE on player 4's seat", (p) => Shows_Centred(p, "< COMPUTER: ACE", 95));
  await Expect_Window_Picture("name-entry");
  await Host_Type("ACE");
  await Host_Keys("Return");

  // The tournament, screen by screen until its winner. At the first shop each person buys three
  // big red buttons (the tenth weapon), one a round; later ones are left at once.
  const bought = new Set();
  const seen = { rounds: 0, shops: 0, turns: [0, 0, 0, 0, 0] };
  let pictured_aim = false;
  for (;;) {
    assert.ok(Date.now() - started < 160000, "the tournament takes too long");
    const screen = await Now();
    if (screen.kind === "shop") {
      const player = Players[screen.player];
      const buy = bought.has(screen.player) ? [] : [...Array(9).fill("Down"), "Right", "Right", "Right"];
      bought.add(screen.player);
      ++seen.shops;
      const keyboard = player.who === "guest" && Guests[player.guest].page.keyboard;
      if (player.who === "host" && buy.length) await Host_Keys(...buy);
      if (keyboard) for (const key of buy) await keyboard.press(`Arrow${key}`);
      // The tenth row's units and the cash left, before leaving the shop.
      if (buy.length && player.who !== "computer")
        await Wait_Canvas(`${player.name} to hold 3 big red buttons`,
          (p) => Shows(p, " 3", 238, 140) && Shows(p, "CASH: 1000", 20, 170), 5000);
      if (player.who === "host") await Host_Keys("Return");
      if (keyboard) await keyboard.press("Enter");
    } else if (screen.kind === "aim") {
      ++seen.turns[screen.player];
      if (!pictured_aim) {
        await Expect_Window_Picture("aim");
        pictured_aim = true;
      }
      const who = Players[screen.player].who;
      if (who === "host") await Host_Turn(screen.player);
      if (who === "guest") await Guest_Turn(screen.player, url);
    } else if (screen.kind === "message" || screen.kind === "score table") {
      if (screen.kind === "score table") {
        t.diagnostic(`round ${++seen.rounds} over at ${((Date.now() - started) / 1000).toFixed(1)} s`);
        if (seen.rounds === 1) await Expect_Window_Picture("score-table");
      }
      await Host_Keys("space");
    } else if (screen.kind === "congratulations") {
      const picture = await Canvas_Picture(Guests[1].page);
      assert.ok(Winner_Texts.some((text) => Shows_Centred(picture, text, 95)), "no tournament winner named");
      await Expect_Window_Picture("winner");
      await Host_Keys("space");
      break;
    } else {
      await Sleep(50);
      continue;
    }
    // Each screen is acted on once: the next look is at the screen that follows it.
    await Wait_Screen(`the screen after the ${screen.kind}`, (s) => !Same_Screen(s, screen), 60000);
  }
  t.diagnostic(`${seen.rounds} rounds, ${seen.shops} shop visits, turns ${seen.turns.slice(1).join("/")}`);
  assert.equal(seen.rounds, 3);
  assert.deepEqual(Checked, { host_turn: true, guest_turn: true, drop: true });

  // Back at the new tournament's menu: BACK TO MAIN MENU, then QUIT and its goodbye key end the game.
  await Wait_Screen("the new tournament's menu after the tournament", (s) => s.kind === "new tournament");
  await Host_Keys("Up", "Return");
  await Wait_Screen("the main menu", (s) => s.kind === "menu");
  await Host_Keys("Down", "Down", "Down", "Return");
  await Wait_For("the goodbye", () => /^ *Press any key\.\.\. *$/m.test(Host.out));
  await Host_Keys("Return");
  await Wait_For("the game's exit", () => Host.exit, 10000);
  assert.deepEqual(Host.exit, { code: 0, signal: null });

  // The sound reached both pages: the eight effects' files, and the music of the menus and of
  // each round as it started.
  for (const guest of Guests.slice(1)) {
    assert.equal(guest.sounds.size, 8, `guest ${guest.n} fetched ${[...guest.sounds]}`);
    assert.deepEqual([...guest.music].sort(), ["/music/MUS1.wav", "/music/MUS2.wav", "/music/MUS3.wav"]);
    assert.deepEqual(guest.errors, []);
  }
  t.diagnostic(`guest 1 fetched ${[...Guests[1].sounds, ...Guests[1].music].join(" ")}`);
  t.diagnostic(`${((Date.now() - started) / 1000).toFixed(1)} s`);
}
