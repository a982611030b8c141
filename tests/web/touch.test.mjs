// SPDX-License-Identifier: GPL-2.0-or-later
// The hosted game played by touch: the real game in a window on an Xvfb of its own (the host's
// keys typed with xdotool), a guest on a phone in headless Chromium with the DevTools protocol's
// touch emulation, and a second guest on a computer who only watches. A tournament of 2 rounds:
// the host's AL, who only raises shields, and the phone's BO, who names itself in the phone's
// keyboard, shops, holds Up until the barrel stops, digs where it touches the ground and blows
// itself up: the first round upright at 390 x 844, the second sideways at 844 x 390. Both pages
// are told the same pictures and draw as many.
//
// Where things are comes from the environment as for game.test.mjs; screenshots of the phone go
// to ORDNAX_WORK/shots.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { after, test } from "node:test";
import { chromium } from "playwright-core";
import { Fingers } from "./fingers.mjs";
import {
  Canvas_Picture, Host_Keys, Host_Type, From_Environment, Make_Run_Dir, Read_Number, Same_Screen, Screen, Settings_Record, Shows,
  Shows_Centred, Sleep, Start_Game, Stop_Game, Title, Wait_For, Window_Shot,
} from "./hosted_game.mjs";

const Work = process.env.ORDNAX_WORK || "/tmp/ordnax-web-touch";
const Shots = path.join(Work, "shots");
const Names = [null, "AL", "BO"];
const Upright = { width: 390, height: 844, name: "upright" };
const Sideways = { width: 844, height: 390, name: "sideways" };

let Browser = null;
after(async () => {
  await Browser?.close().catch(() => {});
  Stop_Game();
});

// A guest's page in a browser of its own that counts the frames it draws and the WebSocket
// messages and bytes it is sent; a phone (with its fingers) when `phone` is given.
async function Open_Guest(url, phone) {
  const context = await Browser.newContext({ viewport: phone ? null : { width: 800, height: 600 } });
  await context.addInitScript(() => {
    window.Drawn = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...what) {
      ++window.Drawn;
      return put.apply(this, what);
    };
  });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const guest = { page, received: { messages: 0, bytes: 0 }, sent: { messages: 0, bytes: 0 }, errors: [] };
  const count = (tally) => ({ response }) => {
    ++tally.messages;
    tally.bytes += Buffer.from(response.payloadData, "base64").length;
  };
  cdp.on("Network.webSocketFrameReceived", count(guest.received));
  cdp.on("Network.webSocketFrameSent", count(guest.sent));
  await cdp.send("Network.enable");
  if (phone) {
    guest.fingers = new Fingers(page, cdp);
    await guest.fingers.Turn_Phone(phone);
  }
  page.on("pageerror", (error) => guest.errors.push(error.message));
  await page.goto(url);
  return guest;
}

test("a guest on a phone plays a tournament by touch alone, upright and sideways", { timeout: 170000 }, async (t) => {
  const started = Date.now();
  const run = Make_Run_Dir(Work, From_Environment(), Settings_Record({ players: 2, games: 2, shoot_speed: 15 }));
  mkdirSync(Shots);
  Browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium" });
  const url = await Start_Game(Work, run);
  const phone = await Open_Guest(url, Upright);
  const watcher = await Open_Guest(url);
  const { page, fingers } = phone;
  let orientation = Upright;
  const shot = (name) => page.screenshot({ path: path.join(Shots, `touch-${orientation.name}-${name}.png`) });
  const picture = () => Canvas_Picture(page);
  const Now = async () => Screen(await picture(), Names);
  const Wait_Screen = (what, check, ms) =>
    Wait_For(what, async () => {
      const screen = await Now();
      return check(screen) && screen;
    }, ms);
  const Angle = async () => Read_Number(await picture(), 4, 189);
  try {
    await Wait_For("the window to count 2 guests", async () => (await Title()) === "Ordnax - 2 guests");
    await Host_Keys("Return", "Return");
    await Wait_Screen("the main menu", (s) => s.kind === "menu");
    await Host_Keys("Return");
    await Wait_Screen("the new tournament's menu", (s) => s.kind === "new tournament");
    await Host_Keys(...Array(5).fill("Down"), "Return");

    // The names: the host's; then the host gives player 2's seat to GUEST 1, the phone, which
    // types BO in its own keyboard.
    await Wait_Screen("player 1's name entry", (s) => s.kind === "name entry" && s.player === 1);
    await Host_Type("AL");
    await Host_Keys("Return");
    await Wait_Screen("player 2's name entry", (s) => s.kind === "name entry" && s.player === 2);
    await Host_Keys("Right");
    await Wait_For("GUEST 1 on player 2's seat", async () => Shows_Centred(await picture(), "< GUEST 1 >", 95));
    await fingers.Tap_On("#name-open");
    await Wait_For("the name field", () => page.evaluate(() => document.activeElement.id === "name"), 5000);
    for (const letter of "BO") {
      await page.keyboard.insertText(letter);
      await Sleep(50);
    }
    await Wait_For("BO typed", async () => Shows(await picture(), "BO_", 113, 85), 5000);
    await shot("name");
    await page.keyboard.press("Enter"); // the phone keyboard's own
    await Wait_For("the seat on the status line", async () =>
      /GUEST 1 — PLAYER 2: BO/.test(await page.locator("#status").innerText()));

    const seen = { rounds: 0, digs: 0, holds: 0 };
    const bought = new Set();
    for (;;) {
      assert.ok(Date.now() - started < 160000, "the tournament takes too long");
      const screen = await Now();
      if (screen.kind === "shop" && screen.player === 1) {
        // Four cardboard shields, the first row, for the host's turns.
        if (!bought.has(1)) await Host_Keys("Right", "Right", "Right", "Right");
        bought.add(1);
        await Host_Keys("Return");
      } else if (screen.kind === "shop") {
        // Two big red buttons (the tenth row) and two garden spades (the eighteenth), tapped.
        if (!bought.has(2)) {
          const taps = [...Array(9).fill("down"), "right", "right", ...Array(8).fill("down"), "right", "right"];
          for (const button of taps) await fingers.Tap_On(`#stick .${button}`);
          await Wait_For("BO's two spades", async () => {
            const p = await picture();
            return Shows(p, "GARDEN SPADE", 20, 150) && Shows(p, " 2", 238, 150) && Shows(p, "CASH: 1200", 20, 170);
          }, 5000);
          await shot("shop");
          bought.add(2);
        }
        await fingers.Tap_On('#keys [data-key="Enter"]');
      } else if (screen.kind === "aim" && screen.player === 1) {
        await Arm("CARDBOARD SHIELD", () => Host_Keys("x"));
        await Host_Keys("space");
      } else if (screen.kind === "aim") {
        if (seen.holds === seen.rounds) {
          await Hold_Up();
          ++seen.holds;
        }
        if (seen.digs === seen.rounds) {
          await Dig();
          ++seen.digs;
        } else {
          // Back from a spade left (Z), or on from the cannon after the last.
          await Arm("BIG RED BUTTON", async () => {
            const back = Shows(await picture(), "GARDEN SPADE", 140, 189);
            await fingers.Tap_On(`#keys [data-key="${back ? "z" : "x"}"]`);
          });
          await fingers.Tap_On("#keys .fire");
        }
        await Wait_Screen("BO's turn to end", (s) => !(s.kind === "aim" && s.player === 2), 20000);
      } else if (screen.kind === "message" || screen.kind === "score table") {
        if (screen.kind === "score table") {
          t.diagnostic(`round ${++seen.rounds} over at ${((Date.now() - started) / 1000).toFixed(1)} s`);
          orientation = Sideways;
          await fingers.Turn_Phone(Sideways);
        }
        await Host_Keys("space");
      } else if (screen.kind === "congratulations") {
        await Host_Keys("space");
        break;
      } else {
        await Sleep(50);
        continue;
      }
      await Wait_Screen(`the screen after the ${screen.kind}`, (s) => !Same_Screen(s, screen), 60000);
    }
    assert.deepEqual(seen, { rounds: 2, digs: 2, holds: 2 });

    // The phone was told what the computer was, and drew as much.
    const drawn = await Promise.all([phone, watcher].map((guest) => guest.page.evaluate(() => window.Drawn)));
    const seconds = (Date.now() - started) / 1000;
    for (const [who, guest, frames] of [["phone", phone, drawn[0]], ["computer", watcher, drawn[1]]])
      t.diagnostic(`${who}: ${guest.received.messages} messages, ${guest.received.bytes} bytes in; ` +
        `${guest.sent.messages} messages, ${guest.sent.bytes} bytes out; ${frames} frames drawn, ` +
        `${(frames / seconds).toFixed(1)} a second`);
    const near = (a, b) => Math.abs(a - b) <= 0.1 * Math.max(a, b);
    assert.ok(near(phone.received.bytes, watcher.received.bytes), "the phone was sent other pictures");
    assert.ok(near(drawn[0], drawn[1]), `the phone drew ${drawn[0]} frames, the computer ${drawn[1]}`);
    assert.deepEqual([phone.errors, watcher.errors], [[], []]);
  } catch (error) {
    await Window_Shot(path.join(Shots, "failed-host.png")).catch(() => {});
    await shot("failed").catch(() => {});
    t.diagnostic(`the window's title: ${await Title().catch(() => "none")}`);
    throw error;
  }

  // The weapon `name` in the bar, taken with `next` (X or Z) until it is there.
  async function Arm(name, next) {
    const armed = async () => Shows(await picture(), name, 140, 189);
    for (let tries = 0; !(await armed()); ++tries) {
      assert.ok(tries < 5, `no ${name} to take`);
      await next();
      await Wait_For(name, armed, 1000).catch(() => {});
    }
  }

  // A finger on Up turns the barrel as a held key does, to the top of its range; lifted, it stops.
  async function Hold_Up() {
    const up = await fingers.Middle("#stick .up");
    await fingers.Put(1, up);
    await Wait_For("the barrel at 180", async () => (await Angle()) === 180, 10000);
    await fingers.Lift(1);
    await fingers.Put(1, await fingers.Middle("#stick .down"));
    await Wait_For("the barrel down from 180", async () => (await Angle()) < 170, 5000);
    await fingers.Lift(1);
    await Sleep(200);
    const angle = await Angle();
    await Sleep(500);
    assert.equal(await Angle(), angle, "the barrel went on turning after the finger was lifted");
    await shot("aim");
  }

  // The spade, and a finger on a game pixel of solid ground away from the tanks: a hole of
  // radius 10 is dug there (and the dirt over it falls in), so that much less ground is left
  // around it. The finger stays down until then, so its lift reaches the game after the turn
  // has taken the click: the next round's prompt must still wait for a finger.
  async function Dig() {
    await Arm("GARDEN SPADE", () => fingers.Tap_On('#keys [data-key="x"]'));
    await fingers.Tap_On("#keys .fire");
    await Wait_For("the target prompt", async () => Shows_Centred(await picture(), "SELECT YOUR TARGET", 186), 10000);
    const before = await picture();
    const { x, y, ground, count } = Ground_Block(before);
    await shot("target");
    await Sleep(400);
    const now = await picture();
    let changed = 0;
    for (let i = 0; i < 179 * 320; ++i) changed += now.rgb[i] !== before.rgb[i];
    assert.equal(changed, 0, "the prompt took a click before the finger came down: the battlefield changed");
    await fingers.Put(9, await fingers.Game_Pixel(x, y));
    const left = count(before) - 200;
    await Wait_For(`the ground at ${x},${y} dug`, async () => count(await picture()) <= left, 15000).catch(async (e) => {
      await shot("dig-failed");
      throw e;
    });
    await fingers.Lift(9);
    t.diagnostic(`dug at ${x},${y} ${orientation.name}: ground ${ground.toString(16)}`);
  }
});

// Where to dig: the top-left corner {x, y} of a 10 x 10 block of ground (the colour of the most
// of row 175) that the target prompt takes, with nothing but sky and ground 22 pixels either side,
// whose hole of radius 10 (centred on that corner) takes the most ground; and `count`, the ground
// pixels around it in a picture. Landscapes differ with the game's seed, and one in fifty has
// no deep ground clear of the tanks: the best spot there is still taken if it digs 250 or more.
function Ground_Block(p) {
  const at = (x, y) => p.rgb[y * p.width + x];
  const tally = new Map();
  for (let x = 0; x < 320; ++x) tally.set(at(x, 175), (tally.get(at(x, 175)) || 0) + 1);
  const ground = [...tally].sort((a, b) => b[1] - a[1])[0][0];
  const sky = at(160, 20);
  const clear = (x) => {
    for (let cx = x - 22; cx < x + 22; ++cx)
      for (let cy = 12; cy < 178; ++cy) if (at(cx, cy) !== ground && at(cx, cy) !== sky) return false;
    return true;
  };
  let best = null;
  for (let x = 22; x <= 296; x += 2) {
    if (!clear(x)) continue;
    for (let y = 157; y >= 13; --y) {
      let solid = true;
      // A pixel more on every side, should the tap land a pixel off.
      for (let j = -1; j <= 10 && solid; ++j) for (let i = -1; i <= 10 && solid; ++i) solid = at(x + i, y + j) === ground;
      if (!solid) break;
      let dug = 0;
      for (let j = -10; j <= 10; ++j)
        for (let i = -10; i <= 10; ++i) dug += i * i + j * j <= 100 && at(x + i, y + j) === ground;
      if (!best || dug > best.dug) best = { x, y, dug };
    }
  }
  assert.ok(best && best.dug >= 250, `no ground to dig away from the tanks (the best takes ${best?.dug ?? 0})`);
  const { x, y } = best;
  const count = (q) => {
    let n = 0;
    for (let cx = x - 20; cx < x + 20; ++cx) for (let cy = 12; cy < 178; ++cy) n += q.rgb[cy * 320 + cx] === ground;
    return n;
  };
  return { x, y, ground, count };
}
