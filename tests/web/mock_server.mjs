// SPDX-License-Identifier: GPL-2.0-or-later
// A fake game for the guests' page: serves web/ as the game does (docs/remote.md), with sounds
// and music of its own making, and speaks the page's protocol on /play. A good hello gets the
// greeting the test has set (a welcome, a seat, a picture, ...); everything the page sends after
// it is kept, and the test sends what it likes on each connection.
import { readFile } from "node:fs/promises";
import http from "node:http";
import path from "node:path";
import { deflateSync } from "node:zlib";
import { WebSocketServer } from "ws";

const Types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css" };

// ---- The game's messages

const U16 = (n) => [n & 255, n >> 8];

export const Welcome = (guest, flags = 0) => [0x81, guest, flags];
export const Seat = (player, name = "") => [0x82, player, ...Buffer.from(name, "utf8")];
export const Load_Effects = (urls) => [0x84, 1, ...Buffer.from(urls.join("\n"), "utf8")];
export const Play_Effect = (slot) => [0x84, 2, slot];
export const Play_Music = (loop, url) => [0x84, 3, loop, ...Buffer.from(url, "utf8")];
export const Stop_Music = () => [0x84, 4];
export const Set_Volumes = (music, sound) => [0x84, 5, music, sound];

// A picture message for the rectangle (x, y, w, h) of `picture` ({width, height, indices}),
// with `palette` (768 bytes) when given, and the flag of a new size when `resized`.
export function Picture_Message(picture, options = {}) {
  const { x = 0, y = 0, w = picture.width, h = picture.height, palette, resized } = options;
  const rows = [];
  for (let at = y * picture.width + x, row = 0; row < h; ++row, at += picture.width)
    rows.push(picture.indices.subarray(at, at + w));
  const flags = (palette ? 1 : 0) | (resized ? 2 : 0);
  return [0x83, flags, ...U16(picture.width), ...U16(picture.height), ...U16(x), ...U16(y), ...U16(w), ...U16(h),
    ...(palette || []), ...deflateSync(Buffer.concat(rows))];
}

// ---- Sound files: a short tone, 16-bit mono PCM.

export function Tone_Wav(seconds, rate = 22050) {
  const frames = Math.round(seconds * rate);
  const wav = Buffer.alloc(44 + 2 * frames);
  wav.write("RIFF", 0);
  wav.writeUInt32LE(36 + 2 * frames, 4);
  wav.write("WAVEfmt ", 8);
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(1, 20);
  wav.writeUInt16LE(1, 22);
  wav.writeUInt32LE(rate, 24);
  wav.writeUInt32LE(2 * rate, 28);
  wav.writeUInt16LE(2, 32);
  wav.writeUInt16LE(16, 34);
  wav.write("data", 36);
  wav.writeUInt32LE(2 * frames, 40);
  for (let i = 0; i < frames; ++i)
    wav.writeInt16LE(Math.round(8000 * Math.sin((2 * Math.PI * 440 * i) / rate)), 44 + 2 * i);
  return wav;
}

// ---- The server

class Connection {
  constructor(socket, hello) {
    this.socket = socket;
    this.key = hello.subarray(1, 17).toString("hex");
    this.token = hello.subarray(17, 33).toString("hex");
    this.received = []; // each message after the hello, as an array of bytes
    this.closed = new Promise((resolve) => socket.on("close", resolve));
  }
  Send(...messages) {
    for (const m of messages) this.socket.send(Uint8Array.from(m));
  }
}

export async function Start_Mock(web_dir) {
  const mock = {
    key: "0123456789abcdef0123456789abcdef",
    greeting: [Welcome(1)], // what a good hello gets, in order
    connections: [], // every good hello's
    hellos: [], // every hello's key, good or not
    requests: [], // every HTTP path asked for
    sound_seconds: {}, // how long the sound or music NAME lasts, 0.1 s unless told
    upgrades: 0, // every WebSocket upgrade asked for
    unreachable: false, // while true, every upgrade is dropped as a game gone from the network would
    waiters: [],
  };

  const server = http.createServer(async (request, answer) => {
    const url = new URL(request.url, "http://localhost");
    mock.requests.push(url.pathname);
    const headers = {
      "X-Content-Type-Options": "nosniff",
      "Cache-Control": "no-cache",
      "Content-Security-Policy": `default-src 'self'; connect-src 'self' ws://${request.headers.host}`,
    };
    let body = null;
    let type = "";
    if (url.pathname === "/" || /^\/[a-z0-9][a-z0-9_.-]*$/.test(url.pathname)) {
      const name = url.pathname === "/" ? "index.html" : url.pathname.slice(1);
      body = await readFile(path.join(web_dir, name)).catch(() => null);
      type = Types[path.extname(name)] || "application/octet-stream";
    } else if (/^\/(sound\/[A-Z0-9_]+\.WAV|music\/[A-Z0-9_]+\.wav)$/.test(url.pathname)) {
      body = Tone_Wav(mock.sound_seconds[path.basename(url.pathname, path.extname(url.pathname))] || 0.1);
      type = "audio/wav";
    }
    if (!body) {
      answer.writeHead(404, headers).end();
      return;
    }
    answer.writeHead(200, { ...headers, "Content-Type": type, "Content-Length": body.length }).end(body);
  });

  const sockets = new WebSocketServer({ noServer: true });
  server.on("upgrade", (request, socket, head) => {
    ++mock.upgrades;
    Wake(mock);
    if (request.url !== "/play" || mock.unreachable) return socket.destroy();
    sockets.handleUpgrade(request, socket, head, (ws) => {
      let connection = null;
      ws.on("message", (data, binary) => {
        const bytes = Buffer.from(data);
        if (connection) {
          connection.received.push([...bytes]);
        } else if (!binary || bytes.length !== 33 || bytes[0] !== 0x01) {
          ws.close(1008);
        } else {
          mock.hellos.push(bytes.subarray(1, 17).toString("hex"));
          if (bytes.subarray(1, 17).toString("hex") !== mock.key) return ws.close(1008);
          connection = new Connection(ws, bytes);
          mock.connections.push(connection);
          connection.Send(...mock.greeting);
        }
        Wake(mock);
      });
    });
  });

  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  mock.url = `http://127.0.0.1:${server.address().port}/`;
  mock.Stop = async () => {
    for (const ws of sockets.clients) ws.terminate();
    await new Promise((resolve) => server.close(resolve));
  };
  return mock;
}

function Wake(mock) {
  for (const waiter of mock.waiters.splice(0)) waiter();
}

// Resolves with what `check` returns once it is no longer falsy, looked at on every message the
// mock takes and every 50 ms; fails after `ms` naming `what`.
export async function Wait_For(mock, what, check, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => {
      const done = () => {
        clearTimeout(timer);
        mock.waiters = mock.waiters.filter((waiter) => waiter !== done);
        resolve();
      };
      const timer = setTimeout(done, 50);
      mock.waiters.push(done);
    });
  }
}
