// SPDX-License-Identifier: GPL-2.0-or-later
// The guests' page in headless Chromium against the fake game of mock_server.mjs: what it shows
// is read back from screenshots, what it sends from the mock's records. Screenshots are kept in
// ORDNAX_WEB_SHOTS (/tmp/ordnax-web unless told) to be looked at.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import { inflateSync } from "node:zlib";
import { chromium } from "playwright-core";
import { Fingers } from "./fingers.mjs";
import * as Game from "./mock_server.mjs";

const Web_Dir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../web");
const Shots = process.env.ORDNAX_WEB_SHOTS || "/tmp/ordnax-web";
const Viewport = { width: 1024, height: 768 };

// ---- Pictures: a pattern whose neighbours all differ, and palettes of 256 distinct colours.

function Pattern(width, height, index) {
  const indices = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) for (let x = 0; x < width; ++x) indices[y * width + x] = index(x, y);
  return { width, height, indices };
}
const Palette = (green, blue) =>
  Uint8Array.from({ length: 768 }, (_, i) => {
    const c = Math.floor(i / 3);
    return [c, green(c), blue(c)][i % 3] & 255;
  });
const Warm = Palette((i) => 255 - i, (i) => i * 91);
const Cold = Palette((i) => i * 37, (i) => 255 - i);
const Scene = Pattern(320, 200, (x, y) => x * 7 + y * 13);

// A screenshot as RGB: Chromium writes 8-bit RGB or RGBA without interlacing.
function Read_Png(png) {
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < png.length; ) {
    const length = png.readUInt32BE(at), type = png.toString("latin1", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, "8-bit PNG");
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels && body[12] === 0, "RGB or RGBA, not interlaced");
    } else if (type === "IDAT") data.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgb = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      row[i] = (row[i] + predicted) & 255;
    }
    for (let x = 0; x < width; ++x) row.copy(rgb, (y * width + x) * 3, x * channels, x * channels + 3);
    previous = row;
  }
  return { width, height, rgb };
}

// The first game pixel whose screen pixel at its middle is not its colour, or null.
async function Wrong_Pixel(page, picture, palette, name) {
  const shot = await page.screenshot();
  if (name) {
    mkdirSync(Shots, { recursive: true });
    writeFileSync(path.join(Shots, name), shot);
  }
  const png = Read_Png(shot);
  const box = await page.locator("#picture").boundingBox();
  const sx = box.width / picture.width, sy = box.height / picture.height;
  for (let y = 0; y < picture.height; ++y) {
    const py = Math.floor(box.y + (y + 0.5) * sy);
    for (let x = 0; x < picture.width; ++x) {
      const px = Math.floor(box.x + (x + 0.5) * sx);
      const index = picture.indices[y * picture.width + x];
      const at = (py * png.width + px) * 3;
      const shown = [...png.rgb.subarray(at, at + 3)], wanted = [...palette.subarray(3 * index, 3 * index + 3)];
      if (shown.join() !== wanted.join())
        return `game pixel ${x},${y} (index ${index}) is ${shown} on screen, not ${wanted}`;
    }
  }
  return null;
}

async function Expect_Picture(page, picture, palette, name) {
  let wrong = "";
  for (const end = Date.now() + 10000; Date.now() < end; ) {
    wrong = await Wrong_Pixel(page, picture, palette, name);
    if (!wrong) return;
    await page.waitForTimeout(100);
  }
  assert.fail(wrong);
}

// ---- The page and its connection

let browser, game;
before(async () => {
  game = await Game.Start_Mock(Web_Dir);
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium" });
});
after(async () => {
  await browser?.close();
  await game?.Stop();
});

// A new browser (its own storage) on the link with `key`, `greeting` what the game sends a
// good hello; a phone of the size `phone` ({width, height}) when given, with `fingers` to touch
// it. Waits for the page's connection when the key is the game's.
async function Open_Page({ greeting = [Game.Welcome(1)], key = game.key, context = null, phone = null } = {}) {
  game.greeting = greeting;
  context ??= await browser.newContext({ viewport: phone ? null : Viewport });
  const page = await context.newPage();
  const fingers = phone && new Fingers(page, await context.newCDPSession(page));
  if (phone) await fingers.Turn_Phone(phone);
  const warnings = [], errors = [];
  page.on("console", (message) => message.type() === "warning" && warnings.push(message.text()));
  page.on("pageerror", (error) => errors.push(error.message));
  const before = game.connections.length;
  await page.goto(`${game.url}#${key}`);
  const connection =
    key === game.key ? await Game.Wait_For(game, "the page's hello", () => game.connections[before]) : null;
  return { page, context, connection, warnings, errors, fingers };
}

const Status = (page) => page.locator("#status").innerText();
async function Expect_Status(page, pattern) {
  await Game.Wait_For(game, `the status line to match ${pattern}`, async () => pattern.test(await Status(page)));
}

// What the page sent from `from` on, up to what `act` is followed by: a typed "." (or on a
// phone, where a key would bring the keyboard's page back, a touch on the picture's last game
// pixel: the mouse moved there unless it was, its button down, up). Once that is there,
// everything before it has come too.
const Typed_Dot = { what: "the typed '.'", first: "3,46", last: "3,46", send: (page) => page.keyboard.press(".") };
const Corner_Touch = (fingers) => ({
  what: "the touch on the corner",
  lead: "4,126,2,199,0,0",
  first: "4,126,2,199,0,1",
  last: "4,126,2,199,0,0",
  send: async () => fingers.Tap(...(await fingers.Game_Pixel(319, 199))),
});
async function Sent_For(page, connection, act, marker = Typed_Dot) {
  const from = connection.received.length;
  await act();
  await marker.send(page);
  const at = (text, after) => connection.received.findIndex((m, i) => i >= after && m.join() === text);
  const sentinel = await Game.Wait_For(game, marker.what, () => {
    const first = at(marker.first, from);
    return first >= 0 && at(marker.last, first) >= 0 && first + 1;
  });
  const led = sentinel - 1 > from && connection.received[sentinel - 2].join() === marker.lead;
  const end = led ? sentinel - 2 : sentinel - 1;
  return connection.received.slice(from, end);
}

describe("the guests' page", () => {
  test("shows every game pixel in its colour at 4:3 or square pixels, and repaints what changed", async () => {
    const { page, connection, errors } = await Open_Page({
      greeting: [Game.Welcome(2), Game.Seat(3, "NAME"), Game.Picture_Message(Scene, { palette: Warm, resized: true })],
    });
    await Expect_Picture(page, Scene, Warm, "picture-4x3.png");
    // As large as fits over the two lines, centred, 4:3.
    const box = await page.locator("#picture").boundingBox();
    const help = await page.locator("#help").boundingBox();
    assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.005, `4:3, not ${box.width}x${box.height}`);
    assert.ok(Math.abs(box.x + box.width / 2 - Viewport.width / 2) <= 1, "centred");
    assert.ok(Math.abs(help.y + help.height - Viewport.height) <= 1, "fills the height");

    // A small rectangle changes, then the palette alone.
    const changed = { ...Scene, indices: Scene.indices.slice() };
    for (let y = 50; y < 57; ++y) for (let x = 100; x < 113; ++x) changed.indices[y * 320 + x] ^= 0x55;
    connection.Send(Game.Picture_Message(changed, { x: 100, y: 50, w: 13, h: 7 }));
    await Expect_Picture(page, changed, Warm);
    connection.Send(Game.Picture_Message(changed, { w: 0, h: 0, palette: Cold }));
    await Expect_Picture(page, changed, Cold);

    // F2 for square pixels and back; the game never hears it.
    const sent = await Sent_For(page, connection, async () => {
      await page.keyboard.press("F2");
      const square = await page.locator("#picture").boundingBox();
      assert.ok(Math.abs(square.width / square.height - 1.6) < 0.01, `16:10, not ${square.width}x${square.height}`);
      await Expect_Picture(page, changed, Cold, "picture-square.png");
      await page.keyboard.press("F2");
    });
    assert.deepEqual(sent, []);
    const back = await page.locator("#picture").boundingBox();
    assert.ok(Math.abs(back.width / back.height - 4 / 3) < 0.01);

    // The text console's picture takes the whole canvas at its own size.
    const console_text = Pattern(640, 400, (x, y) => (x >> 3) * 5 + (y >> 4) * 11 + ((x ^ y) & 1));
    connection.Send(Game.Picture_Message(console_text, { palette: Warm, resized: true }));
    await Expect_Picture(page, console_text, Warm, "picture-text.png");
    assert.deepEqual(errors, []);
    await page.context().close();
  });

  test("sends held and typed keys as the game reads them", async (t) => {
    const { page, connection } = await Open_Page();
    const cases = [
      {
        what: "ArrowUp held through three repeats: one press, a typed Up each time, one release",
        act: async () => {
          for (let i = 0; i < 4; ++i) await page.keyboard.down("ArrowUp");
          await page.keyboard.up("ArrowUp");
        },
        sent: [[2, 72], [3, 0, 72], [3, 0, 72], [3, 0, 72], [3, 0, 72], [2, 200]],
      },
      {
        what: "two arrows held together, let go in the other order",
        act: async () => {
          await page.keyboard.down("ArrowLeft");
          await page.keyboard.down("ArrowDown");
          await page.keyboard.up("ArrowLeft");
          await page.keyboard.up("ArrowDown");
        },
        sent: [[2, 75], [3, 0, 75], [2, 80], [3, 0, 80], [2, 203], [2, 208]],
      },
      {
        what: "AB then Enter",
        act: async () => {
          await page.keyboard.type("AB");
          await page.keyboard.press("Enter");
        },
        sent: [[3, 65], [3, 66], [3, 13]],
      },
      {
        what: "the other keys of names and play",
        act: async () => {
          for (const key of ["z", "x", "Space", "7", "~", "Backspace", "Escape", "ArrowRight"])
            await page.keyboard.press(key);
        },
        sent: [[3, 122], [3, 120], [3, 32], [3, 55], [3, 126], [3, 8], [3, 27], [2, 77], [3, 0, 77], [2, 205]],
      },
      {
        what: "keys the game does not read, and the browser's shortcuts",
        act: async () => {
          for (const key of ["F2", "F2", "Shift", "Control+a", "Alt+x", "PageDown", "Insert"])
            await page.keyboard.press(key);
        },
        sent: [],
      },
      {
        what: "a held arrow and the button are let go when the page loses the focus",
        act: async () => {
          await page.keyboard.down("ArrowRight");
          await page.mouse.down();
          await page.evaluate(() => window.dispatchEvent(new Event("blur")));
          await page.keyboard.up("ArrowRight");
          await page.mouse.up();
        },
        sent: [[2, 77], [3, 0, 77], [4, 0, 0, 0, 0, 1], [2, 205], [4, 0, 0, 0, 0, 0]],
      },
    ];
    // The mouse over the picture's first pixel, and told so, before the cases begin.
    const box = await page.locator("#picture").boundingBox();
    await page.mouse.move(Math.ceil(box.x) + 1, Math.ceil(box.y) + 1);
    await Game.Wait_For(game, "the mouse's place", () => connection.received.some((m) => m.join() === "4,0,0,0,0,0"));
    for (const { what, act, sent } of cases) assert.deepEqual(await Sent_For(page, connection, act), sent, what);

    // An arrow held with the keyboard's repeat at 30 a second, for a second: what the page sends.
    let seconds = 0;
    const held = await Sent_For(page, connection, async () => {
      const started = Date.now();
      for (let i = 0; i < 30; ++i) {
        await page.keyboard.down("ArrowUp");
        await page.waitForTimeout(33);
      }
      await page.keyboard.up("ArrowUp");
      seconds = (Date.now() - started) / 1000;
    });
    assert.equal(held.filter((m) => m[0] === 2).length, 2, "one press and one release");
    const payload = held.reduce((sum, m) => sum + m.length, 0);
    // A browser's frame to a server has 2 bytes of header and a 4-byte mask.
    const framed = payload + 6 * held.length;
    t.diagnostic(`ArrowUp held ${seconds.toFixed(2)} s at 30 repeats/s: ${held.length} messages, ` +
      `${(payload / seconds).toFixed(0)} payload bytes/s, ${(framed / seconds).toFixed(0)} WebSocket bytes/s`);
    await page.context().close();
  });

  test("sends the game pixel under a click, and mouse moves once a frame", async () => {
    const { page, connection } = await Open_Page({
      greeting: [Game.Welcome(1), Game.Picture_Message(Scene, { palette: Warm, resized: true })],
    });
    await Expect_Picture(page, Scene, Warm);
    // A picture, then game pixels clicked and what the game is told: x in half pixels, y in 200 lines.
    const cases = [
      [Scene, [[[0, 0], [0, 0]], [[319, 199], [638, 199]], [[160, 100], [320, 100]], [[37, 151], [74, 151]]]],
      [Pattern(640, 400, (x, y) => x ^ y), [[[601, 333], [601, 166]], [[639, 399], [639, 199]], [[0, 1], [0, 0]]]],
    ];
    for (const [picture, points] of cases) {
      connection.Send(Game.Picture_Message(picture, { palette: Warm, resized: true }));
      await Expect_Picture(page, picture, Warm);
      const box = await page.locator("#picture").boundingBox();
      for (const [[x, y], [gx, gy]] of points) {
        const sent = await Sent_For(page, connection, () =>
          // at a whole pixel of the screen, as a mouse is
          page.mouse.click(
            Math.round(box.x + ((x + 0.5) * box.width) / picture.width),
            Math.round(box.y + ((y + 0.5) * box.height) / picture.height),
          ),
        );
        const at = [4, gx & 255, gx >> 8, gy & 255, gy >> 8];
        const where = `a click on ${x},${y} of ${picture.width}x${picture.height}`;
        assert.deepEqual(sent.slice(-2), [[...at, 1], [...at, 0]], where);
        assert.ok(sent.every((m) => m.slice(0, 5).join() === at.join()), "moves to the click's own place only");
      }
    }
    connection.Send(Game.Picture_Message(Scene, { palette: Warm, resized: true }));
    await Expect_Picture(page, Scene, Warm);

    // Five hundred moves within one frame: one message, the last place.
    const sent = await Sent_For(page, connection, async () => {
      await page.evaluate(() => {
        const canvas = document.getElementById("picture");
        const box = canvas.getBoundingClientRect();
        for (let i = 0; i < 500; ++i) {
          const at = { bubbles: true, clientX: box.left + i, clientY: box.top + 1 };
          canvas.dispatchEvent(new MouseEvent("mousemove", at));
        }
      });
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    });
    const box = await page.locator("#picture").boundingBox();
    const last = Math.floor((499 / box.width) * 320) * 2;
    assert.deepEqual(sent, [[4, last & 255, last >> 8, 0, 0, 0]]);
    await page.context().close();
  });

  test("tells the connection and the seat on its status line", async () => {
    const cases = [
      [[Game.Welcome(2), Game.Seat(3, "NAME")], "GUEST 2 — PLAYER 3: NAME"],
      [[Game.Welcome(4), Game.Seat(8, "JÖRG")], "GUEST 4 — PLAYER 8: JÖRG"],
      [[Game.Welcome(2), Game.Seat(3, "NAME"), Game.Seat(0)], "GUEST 2 — watching"],
      [[Game.Welcome(0, 1), Game.Seat(0)], "watching (the game is full)"],
    ];
    for (const [greeting, seat] of cases) {
      const { page } = await Open_Page({ greeting });
      const line = `connected · ${seat} · click or press a key for sound`;
      await Expect_Status(page, new RegExp(`^${line.replace(/[()]/g, "\\$&")}$`));
      await page.context().close();
    }
  });

  test("comes back by itself with the same token after a drop, and after a reload", async () => {
    const { page, context, connection } = await Open_Page({ greeting: [Game.Welcome(5), Game.Seat(2, "ANNA")] });
    assert.equal(connection.key, game.key);
    await Expect_Status(page, /^connected/);
    const count = game.connections.length;
    connection.socket.terminate();
    await Expect_Status(page, /^disconnected — reconnecting/);
    const again = await Game.Wait_For(game, "the page to come back", () => game.connections[count], 3000);
    assert.deepEqual([again.key, again.token], [game.key, connection.token]);
    await Expect_Status(page, /^connected · GUEST 5 — PLAYER 2: ANNA/);
    await page.close();
    const reloaded = await Open_Page({ context });
    assert.equal(reloaded.connection.token, connection.token, "the same browser is the same guest");
    await context.close();
    const other = await Open_Page();
    assert.notEqual(other.connection.token, connection.token, "another browser is another guest");
    await other.context.close();
  });

  test("stops on a key the game refuses, or a link without one", async () => {
    const wrong = "fedcba9876543210fedcba9876543210";
    const { page } = await Open_Page({ key: wrong });
    await Expect_Status(page, /^refused: this link's key is not the game's/);
    await page.waitForTimeout(1500); // three retries' time, had it gone on
    assert.equal(game.hellos.filter((key) => key === wrong).length, 1);
    await page.context().close();

    const hellos = game.hellos.length;
    const bare = await Open_Page({ key: "" });
    await Expect_Status(bare.page, /^this link has no key/);
    await bare.page.waitForTimeout(500);
    assert.equal(game.hellos.length, hellos);
    await bare.context.close();
  });

  test("plays the effects and the music as the sound server does, once a click allows sound", async () => {
    // Each sound known by its length; all long enough to be still playing when looked at.
    const seconds = { BOOM: 10.1, TICK: 10.2, FAILB: 10.3, BOOM2: 10.4, MUS1: 10.5, MUS2: 10.6 };
    game.sound_seconds = seconds;
    const names = Object.fromEntries(Object.entries(seconds).map(([name, s]) => [s, name]));
    const context = await browser.newContext({ viewport: Viewport });
    // What Web Audio is asked to play, the sounds it has decoded (by length), and the page's two
    // volumes (music first), as the page makes them.
    await context.addInitScript(() => {
      window.Heard = [];
      window.Gains = [];
      window.Decoded = [];
      const decode = BaseAudioContext.prototype.decodeAudioData;
      BaseAudioContext.prototype.decodeAudioData = function (...what) {
        return decode.apply(this, what).then((buffer) => (Decoded.push(Math.round(buffer.duration * 10) / 10), buffer));
      };
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (...at) {
        const heard = { seconds: Math.round(this.buffer.duration * 10) / 10, loop: this.loop, stopped: false };
        Heard.push(heard);
        const stop = this.stop;
        this.stop = (...when) => ((heard.stopped = true), stop.apply(this, when));
        return start.apply(this, at);
      };
      const create_gain = AudioContext.prototype.createGain;
      AudioContext.prototype.createGain = function () {
        const gain = create_gain.call(this);
        Gains.push(gain);
        return gain;
      };
    });
    const greeting = [
      Game.Welcome(1),
      Game.Load_Effects(["/sound/BOOM.WAV", "/sound/TICK.WAV", "", "/sound/FAILB.WAV"]),
      Game.Set_Volumes(60, 80),
      Game.Play_Music(1, "/music/MUS1.wav"),
      Game.Play_Effect(1), // before any click: nobody could hear it, and it is not kept for later
    ];
    const { page, connection, warnings, errors } = await Open_Page({ greeting, context });
    const requests = game.requests.length;
    const fetched = () => game.requests.slice(requests);
    const heard = async (count) => {
      let list = [];
      await Game.Wait_For(game, `${count} sounds started`, async () => {
        list = (await page.evaluate(() => Heard)).map(
          ({ seconds, loop, stopped }) => `${names[seconds]}${loop ? " looped" : ""}${stopped ? " stopped" : ""}`,
        );
        return list.length >= count;
      }).catch((error) => assert.fail(`${error.message}: ${list.join(", ")}`));
      return list;
    };
    const gains = () => page.evaluate(() => Gains.map((gain) => gain.gain.value));

    await Expect_Status(page, /click or press a key for sound$/);
    await page.locator("#picture").click();
    await Expect_Status(page, /^connected · GUEST 1 — watching$/);
    assert.deepEqual(await heard(1), ["MUS1 looped"]);
    // The server's mixer: effects at volume/128, the module player's mix at volume/128 × 128/2^15.
    assert.deepEqual(await gains(), [(77 * 128) / 32768, 102 / 128]);

    // Effects overlap; an empty slot is silent; the music playing goes on, another replaces it;
    // a slot loaded with another file or none silences it, one that keeps its file keeps it.
    connection.Send(
      Game.Play_Effect(1), Game.Play_Effect(1), Game.Play_Effect(4), Game.Play_Effect(3),
      Game.Play_Music(1, "/music/MUS1.wav"), Game.Play_Music(0, "/music/MUS2.wav"),
      Game.Load_Effects(["/sound/BOOM2.WAV", "/sound/TICK.WAV"]), Game.Play_Effect(2),
      Game.Set_Volumes(100, 0),
    );
    const six = ["MUS1 looped stopped", "BOOM stopped", "BOOM stopped", "FAILB stopped", "TICK", "MUS2"];
    assert.deepEqual(await heard(6), six);
    assert.deepEqual(await gains(), [0.5, 0]);
    // Sixteen voices: past them the oldest gives way. Then the music stops. (An effect asked for
    // before its file is decoded is not heard, so the test waits for BOOM2's.)
    await Game.Wait_For(game, "BOOM2 decoded", () => page.evaluate((s) => Decoded.includes(s), seconds.BOOM2));
    connection.Send(...Array(16).fill(Game.Play_Effect(1)), Game.Stop_Music());
    await heard(22);
    await Game.Wait_For(game, "the music to stop", async () => (await heard(22))[5] === "MUS2 stopped");
    assert.deepEqual((await heard(22)).slice(4), ["TICK stopped", "MUS2 stopped", ...Array(16).fill("BOOM2")]);

    assert.deepEqual(fetched().filter((url) => url === "/music/MUS1.wav"), ["/music/MUS1.wav"], "fetched once");
    assert.deepEqual(fetched().filter((url) => url === "/sound/TICK.WAV"), ["/sound/TICK.WAV"], "fetched once");
    assert.deepEqual([warnings, errors], [[], []]);
    game.sound_seconds = {};
    await context.close();
  });

  test("ignores what it cannot read and goes on", async () => {
    const { page, connection, warnings, errors } = await Open_Page({
      greeting: [Game.Welcome(1), Game.Picture_Message(Scene, { palette: Warm, resized: true })],
    });
    await Expect_Picture(page, Scene, Warm);
    const picture = Game.Picture_Message(Scene, { x: 10, y: 10, w: 4, h: 4 });
    const bad = [
      [],
      [0x99, 1, 2],
      [0x81, 1],
      [0x81, 9, 0],
      [0x82],
      [0x82, 9, 65],
      picture.slice(0, 13),
      [...picture.slice(0, 6), 0x3f, 0x01, ...picture.slice(8)], // x 319: the rectangle runs out of the picture
      [...picture.slice(0, 14), 1, 2, 3, 4, 5],                   // no zlib stream
      [...picture.slice(0, 14), ...Game.Picture_Message(Scene, { w: 4, h: 5 }).slice(14)], // a row too many
      [...picture.slice(0, -4)],                                  // cut short
      [0x83, 1, 64, 1, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2],     // a palette cut short
      [0x84, 9],
      [0x84, 2, 0],
      [0x84, 5, 50],
      [0x84, 3, 1, ...Buffer.from("http://elsewhere.invalid/x.wav")],
    ];
    connection.Send(...bad);
    connection.socket.send("a text message");
    const changed = { ...Scene, indices: Scene.indices.map((i) => 255 - i) };
    connection.Send(Game.Picture_Message(changed, {}));
    await Expect_Picture(page, changed, Warm);
    assert.deepEqual(errors, []);
    assert.equal(warnings.filter((w) => w.startsWith("ordnax:")).length, bad.length + 1, warnings.join("\n"));
    await Expect_Status(page, /^connected/);
    await page.context().close();
  });
});

describe("the guests' page on a phone", () => {
  const Upright = { width: 390, height: 844 }, Sideways = { width: 844, height: 390 };
  const Box = (page, selector) => page.locator(selector).boundingBox();
  const Overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

  test("shows the picture as large as the screen allows beside or under the pad, either way up", async () => {
    const { page, fingers, errors } = await Open_Page({
      phone: Upright,
      greeting: [Game.Welcome(1), Game.Seat(2, "BO"), Game.Picture_Message(Scene, { palette: Warm, resized: true })],
    });
    await Expect_Status(page, /^connected · GUEST 1 — PLAYER 2: BO · touch for sound$/);
    for (const [phone, shot] of [[Upright, "touch-upright.png"], [Sideways, "touch-sideways.png"]]) {
      await fingers.Turn_Phone(phone);
      const where = `at ${phone.width}x${phone.height}`;
      // Upright the whole width, sideways the whole height over the status line.
      const fills = async () => {
        const picture = await Box(page, "#picture"), status = await Box(page, "#status");
        if (phone.width < phone.height) return picture.width === phone.width;
        return Math.abs(picture.height + status.height - phone.height) <= 1 && picture.width < phone.width - 300;
      };
      await Game.Wait_For(game, `the picture to fill the screen ${where}`, fills);
      const picture = await Box(page, "#picture"), status = await Box(page, "#status");
      assert.ok(Math.abs(picture.width / picture.height - 4 / 3) < 0.01, `4:3 ${where}`);
      for (const part of ["#stick", "#keys", "#stick .up", "#keys .fire", "#keys .name"]) {
        const box = await Box(page, part);
        assert.ok(box && box.width >= 44 && box.height >= 44, `${part} is there for a thumb ${where}`);
        assert.ok(!Overlap(box, picture) && !Overlap(box, status), `${part} covers the picture ${where}`);
        assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= phone.width && box.y + box.height <= phone.height,
          `${part} is off the screen ${where}`);
      }
      assert.equal(await page.locator("#help").isVisible(), false);
      mkdirSync(Shots, { recursive: true });
      await page.screenshot({ path: path.join(Shots, shot) });
    }
    // Swipes over the pad and the picture, a pinch, a long touch: nothing scrolls, zooms or
    // is selected. Sound starts with the first touch.
    await fingers.Turn_Phone(Upright);
    const [px, py] = await fingers.Game_Pixel(160, 100);
    for (const [from, to] of [[await fingers.Middle("#keys .name"), [200, 100]], [[px, py], [px, py + 400]]]) {
      await fingers.Put(1, from);
      for (let step = 1; step <= 5; ++step)
        await fingers.Move(1, [from[0] + ((to[0] - from[0]) * step) / 5, from[1] + ((to[1] - from[1]) * step) / 5]);
      await fingers.Lift(1);
    }
    await fingers.Put(1, [150, 500]);
    await fingers.Put(2, [240, 500]);
    for (let step = 1; step <= 5; ++step) {
      await fingers.Move(1, [150 - 20 * step, 500 - 30 * step]);
      await fingers.Move(2, [240 + 20 * step, 500 + 30 * step]);
    }
    await fingers.Lift(2);
    await fingers.Put(2, await fingers.Middle("#status"));
    await page.waitForTimeout(1000);
    await fingers.Lift(2);
    await fingers.Lift(1);
    const still = await page.evaluate(() => ({
      scroll: [window.scrollX, window.scrollY, document.scrollingElement.scrollTop],
      scale: window.visualViewport.scale,
      selected: String(window.getSelection()),
    }));
    assert.deepEqual(still, { scroll: [0, 0, 0], scale: 1, selected: "" });
    await Expect_Status(page, /^connected · GUEST 1 — PLAYER 2: BO$/);

    // A key seen: a keyboard is there, and the keyboard's page with it (not for a volume key).
    for (const type of ["keyDown", "keyUp"])
      await fingers.cdp.send("Input.dispatchKeyEvent", { type, key: "AudioVolumeUp", code: "AudioVolumeUp" });
    assert.equal(await page.locator("#stick").isVisible(), true);
    await page.keyboard.press("a");
    assert.equal(await page.locator("#stick").isVisible(), false);
    assert.equal(await page.locator("#help").isVisible(), true);
    assert.deepEqual(errors, []);
    await page.context().close();
  });

  test("sends what fingers on the pad and the picture do as the keyboard and the mouse would", async (t) => {
    const { page, connection, fingers } = await Open_Page({
      phone: Upright,
      greeting: [Game.Welcome(1), Game.Picture_Message(Scene, { palette: Warm, resized: true })],
    });
    const at = {};
    for (const name of ["up", "down", "left", "right"]) at[name] = await fingers.Middle(`#stick .${name}`);
    for (const name of ["fire", "name"]) at[name] = await fingers.Middle(`#keys .${name}`);
    for (const key of ["z", "x", "Enter", "Escape"]) at[key] = await fingers.Middle(`#keys [data-key="${key}"]`);
    const tap = (where) => fingers.Tap(...where);
    const cases = [
      {
        what: "Up held and let go: pressed, typed once, released",
        act: async () => {
          await fingers.Put(1, at.up);
          await page.waitForTimeout(200);
          await fingers.Lift(1);
        },
        sent: [[2, 72], [3, 0, 72], [2, 200]],
      },
      {
        what: "Up held while a second finger fires, then holds Left; let go in the other order",
        act: async () => {
          await fingers.Put(1, at.up);
          await fingers.Put(2, at.fire);
          await fingers.Lift(2);
          await fingers.Put(2, at.left);
          await fingers.Lift(1);
          await fingers.Lift(2);
        },
        sent: [[2, 72], [3, 0, 72], [3, 32], [2, 75], [3, 0, 75], [2, 200], [2, 203]],
      },
      {
        what: "two fingers on Down: one press until the last lets go",
        act: async () => {
          await fingers.Put(1, at.down);
          await fingers.Put(2, at.down);
          await fingers.Lift(1);
          await fingers.Lift(2);
        },
        sent: [[2, 80], [3, 0, 80], [3, 0, 80], [2, 208]],
      },
      {
        what: "a finger slid from Up onto Right, then off the pad",
        act: async () => {
          await fingers.Put(1, at.up);
          await fingers.Move(1, at.right);
          await fingers.Move(1, [at.right[0], at.right[1] - 200]);
          await fingers.Lift(1);
        },
        sent: [[2, 72], [3, 0, 72], [2, 200], [2, 77], [3, 0, 77], [2, 205]],
      },
      {
        what: "an arrow's touch cancelled by the browser",
        act: async () => {
          await fingers.Put(1, at.left);
          fingers.down.clear();
          await fingers.Send("touchCancel", []);
        },
        sent: [[2, 75], [3, 0, 75], [2, 203]],
      },
      {
        what: "FIRE, Z, X, ENTER, ESC",
        act: async () => {
          for (const key of ["fire", "z", "x", "Enter", "Escape"]) await tap(at[key]);
        },
        sent: [[3, 32], [3, 122], [3, 120], [3, 13], [3, 27]],
      },
      {
        what: "a name typed in the phone's keyboard, a letter taken back, Enter",
        act: async () => {
          await tap(at.name);
          await Game.Wait_For(game, "the name field", () => page.evaluate(() => document.activeElement.id === "name"));
          assert.equal(await page.locator("#stick").isVisible(), false, "the keyboard takes the pad's place");
          for (const letter of "BOX") await page.keyboard.insertText(letter);
          await page.keyboard.press("Backspace");
          await page.keyboard.press("Enter");
          assert.equal(await page.locator("#stick").isVisible(), true, "the pad back after Enter");
        },
        sent: [[3, 66], [3, 79], [3, 88], [3, 8], [3, 13]],
      },
      {
        what: "a word the keyboard corrects, and an empty name's Enter on the field's own button",
        act: async () => {
          await tap(at.name);
          await Game.Wait_For(game, "the name field", () => page.evaluate(() => document.activeElement.id === "name"));
          await page.keyboard.insertText("ANA");
          await page.locator("#name").selectText();
          await page.keyboard.insertText("ANNA");
          await page.keyboard.press("Backspace");
          await page.keyboard.press("Backspace");
          await tap(await fingers.Middle("#name-enter"));
          await tap(at.name);
          await page.keyboard.press("Enter");
        },
        // ANA becomes ANNA: its last A taken back, NA typed.
        sent: [[3, 65], [3, 78], [3, 65], [3, 8], [3, 78], [3, 65], [3, 8], [3, 8], [3, 13], [3, 13]],
      },
    ];
    for (const { what, act, sent } of cases)
      assert.deepEqual(await Sent_For(page, connection, act, Corner_Touch(fingers)), sent, what);
    assert.equal(await page.locator("#stick").isVisible(), true, "no key of the field's brought the keyboard's page");

    // A finger on a game pixel is the mouse moved there, then its button down and up, upright
    // and sideways; one that moves is the mouse moving.
    const points = [[[0, 0], [0, 0]], [[160, 100], [320, 100]], [[37, 151], [74, 151]], [[300, 12], [600, 12]]];
    for (const phone of [Upright, Sideways]) {
      await fingers.Turn_Phone(phone);
      await page.waitForTimeout(300);
      for (const [[x, y], [gx, gy]] of points) {
        const touch = async () => tap(await fingers.Game_Pixel(x, y));
        const sent = await Sent_For(page, connection, touch, Corner_Touch(fingers));
        const where = [4, gx & 255, gx >> 8, gy & 255, gy >> 8];
        const what = `a touch on ${x},${y} at ${phone.width}x${phone.height}`;
        assert.deepEqual(sent, [[...where, 0], [...where, 1], [...where, 0]], what);
      }
    }
    const dragged = await Sent_For(page, connection, async () => {
      await fingers.Put(1, await fingers.Game_Pixel(10, 20));
      await page.waitForTimeout(100);
      await fingers.Move(1, await fingers.Game_Pixel(50, 60));
      await page.waitForTimeout(100);
      await fingers.Lift(1);
    }, Corner_Touch(fingers));
    assert.deepEqual(dragged,
      [[4, 20, 0, 20, 0, 0], [4, 20, 0, 20, 0, 1], [4, 100, 0, 60, 0, 1], [4, 100, 0, 60, 0, 0]]);

    // Up held a second, as the keyboard's page sends a key held with its repeat: one press, the
    // typed Up repeated, one release.
    await fingers.Turn_Phone(Upright);
    await page.waitForTimeout(300);
    const started = Date.now();
    const held = await Sent_For(page, connection, async () => {
      await fingers.Put(1, at.up);
      await page.waitForTimeout(1000);
      await fingers.Lift(1);
    }, Corner_Touch(fingers));
    const seconds = (Date.now() - started) / 1000;
    assert.deepEqual([held[0], held.at(-1)], [[2, 72], [2, 200]]);
    const typed = held.slice(1, -1);
    const repeats = typed.every((m) => m.join() === "3,0,72") && typed.length >= 10 && typed.length <= 20;
    assert.ok(repeats, `${typed.length} typed`);
    const payload = held.reduce((sum, m) => sum + m.length, 0);
    t.diagnostic(`Up held by touch ${seconds.toFixed(2)} s: ${held.length} messages, ${payload} payload bytes`);
    await page.context().close();
  });

  test("keeps the screen awake while seated, and comes back at once when the phone wakes", async () => {
    const context = await browser.newContext({ viewport: null });
    // The page in sight or not as the test says, and the screen's wake locks it is given.
    await context.addInitScript(() => {
      let hidden = false;
      Object.defineProperty(Document.prototype, "hidden", { get: () => hidden });
      Object.defineProperty(Document.prototype, "visibilityState", { get: () => (hidden ? "hidden" : "visible") });
      window.Set_Hidden = (value) => {
        hidden = value;
        document.dispatchEvent(new Event("visibilitychange"));
      };
      window.Locks = [];
      const request = async (type) => {
        const lock = Object.assign(new EventTarget(), { type, released: false });
        lock.release = async () => {
          lock.released = true;
          lock.dispatchEvent(new Event("release"));
        };
        Locks.push(lock);
        return lock;
      };
      Object.defineProperty(Navigator.prototype, "wakeLock", { get: () => ({ request }) });
    });
    const { page, connection } = await Open_Page({ context, phone: Upright, greeting: [Game.Welcome(3)] });
    const locks = () => page.evaluate(() => Locks.map((lock) => `${lock.type}${lock.released ? " released" : ""}`));
    const expect_locks = (what, wanted) =>
      Game.Wait_For(game, what, async () => (await locks()).join() === wanted.join()).catch(async (error) =>
        assert.fail(`${error.message}: ${await locks()}`));
    await Expect_Status(page, /^connected · GUEST 3 — watching/);
    assert.deepEqual(await locks(), [], "no lock while only watching");
    connection.Send(Game.Seat(2, "BO"));
    await expect_locks("a lock once seated", ["screen"]);

    // The phone sleeps: the page is hidden and its connection lost, and each try to come back
    // fails for a while, until the next is seconds away.
    await page.evaluate(() => Set_Hidden(true));
    await expect_locks("the lock let go while hidden", ["screen released"]);
    game.unreachable = true;
    game.greeting = [Game.Welcome(3), Game.Seat(2, "BO")]; // the seat kept
    const upgrades = game.upgrades, count = game.connections.length;
    connection.socket.terminate();
    await Game.Wait_For(game, "three tries", () => game.upgrades >= upgrades + 3);
    await page.waitForTimeout(300); // the third one's failure seen: the next is four seconds away
    game.unreachable = false;
    const woke = Date.now();
    await page.evaluate(() => Set_Hidden(false));
    const again = await Game.Wait_For(game, "the page to come back", () => game.connections[count], 3000);
    assert.ok(Date.now() - woke < 1000, `back after ${Date.now() - woke} ms`);
    assert.equal(again.token, connection.token);
    await expect_locks("the lock asked again in sight", ["screen released", "screen"]);
    again.Send(Game.Seat(0));
    await expect_locks("the lock let go when the seat is", ["screen released", "screen released"]);
    await context.close();
  });
});
