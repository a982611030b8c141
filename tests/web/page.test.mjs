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
// good hello. Waits for the page's connection when the key is the game's.
async function Open_Page({ greeting = [Game.Welcome(1)], key = game.key, context = null } = {}) {
  game.greeting = greeting;
  context ??= await browser.newContext({ viewport: Viewport });
  const page = await context.newPage();
  const warnings = [], errors = [];
  page.on("console", (message) => message.type() === "warning" && warnings.push(message.text()));
  page.on("pageerror", (error) => errors.push(error.message));
  const before = game.connections.length;
  await page.goto(`${game.url}#${key}`);
  const connection =
    key === game.key ? await Game.Wait_For(game, "the page's hello", () => game.connections[before]) : null;
  return { page, context, connection, warnings, errors };
}

const Status = (page) => page.locator("#status").innerText();
async function Expect_Status(page, pattern) {
  await Game.Wait_For(game, `the status line to match ${pattern}`, async () => pattern.test(await Status(page)));
}

// What the page sent from `from` on, up to the typed "." that `act` is followed by: once it is
// there, everything before it has come too.
async function Sent_For(page, connection, act) {
  const from = connection.received.length;
  await act();
  await page.keyboard.press(".");
  const sentinel = await Game.Wait_For(game, "the typed '.'", () => {
    const at = connection.received.findIndex((m, i) => i >= from && m.join() === "3,46");
    return at >= 0 && at + 1;
  });
  return connection.received.slice(from, sentinel - 1);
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
    // What Web Audio is asked to play, and the page's two volumes (music first), as the page
    // makes them.
    await context.addInitScript(() => {
      window.Heard = [];
      window.Gains = [];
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
    // Sixteen voices: past them the oldest gives way. Then the music stops.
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
