// SPDX-License-Identifier: GPL-2.0-or-later
// The guests' page: one WebSocket to the game (docs/remote.md has its messages), the game's
// picture on the canvas, its sound through Web Audio, and this browser's keys and mouse sent
// back as the game reads them. Nothing is loaded but from the page's own origin. A module, so
// that none of its names are the window's.
const Canvas = document.getElementById("picture");
const Canvas_2d = Canvas.getContext("2d", { alpha: false });
const Status_Line = document.getElementById("status");
const Help_Line = document.getElementById("help");
const Utf8 = new TextDecoder("utf-8");

function Warn(...what) {
  console.warn("ordnax:", ...what);
}

function Read_U16(bytes, at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

function Hex_Bytes(hex) {
  const bytes = new Uint8Array(hex.length / 2);
  for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
  return bytes;
}

function Bytes_Hex(bytes) {
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}

// ---- The picture: the game's palette indices and its 256 colours, kept as they came, and the
// RGBA image the canvas is painted from.

const Picture = { width: 0, height: 0, indices: null, image: null, words: null };
const Colours = new Uint32Array(256);
let Changed = null; // the part of the image not yet on the canvas: {x0, y0, x1, y1}
let Square_Pixels = false;

// An opaque colour as one word of ImageData, in this machine's byte order.
const Colour_Bytes = new Uint8Array(4);
const Colour_Word = new Uint32Array(Colour_Bytes.buffer);
function Make_Colour(red, green, blue) {
  Colour_Bytes.set([red, green, blue, 255]);
  return Colour_Word[0];
}

function New_Picture(width, height) {
  Picture.width = width;
  Picture.height = height;
  Picture.indices = new Uint8Array(width * height);
  Picture.image = new ImageData(width, height);
  Picture.words = new Uint32Array(Picture.image.data.buffer);
  Canvas.width = width;
  Canvas.height = height;
  Fit_Canvas();
  Paint(0, 0, width, height);
}

// The indices of the rectangle turned into colours, to be drawn on the next frame.
function Paint(x, y, w, h) {
  const { indices, words, width } = Picture;
  for (let row = y; row < y + h; ++row)
    for (let i = row * width + x, end = i + w; i < end; ++i) words[i] = Colours[indices[i]];
  if (!Changed) Changed = { x0: x, y0: y, x1: x + w, y1: y + h };
  else
    Changed = {
      x0: Math.min(Changed.x0, x),
      y0: Math.min(Changed.y0, y),
      x1: Math.max(Changed.x1, x + w),
      y1: Math.max(Changed.y1, y + h),
    };
  Request_Frame();
}

// As large as the window allows under the two lines: 4:3 as the game's window shows it (a
// 320x200 picture's pixels taller than wide, as on a monitor of its day), or square pixels.
// Whole device pixels, so that the scaled pixels stay crisp.
function Fit_Canvas() {
  const aspect = Square_Pixels ? Picture.width / Picture.height : 4 / 3;
  const [room_width, free_height] = Picture_Room();
  const room_height = Math.max(Math.floor(free_height), 1);
  const scale = window.devicePixelRatio || 1;
  const width = Math.max(Math.floor(Math.min(room_width, room_height * aspect) * scale), 1);
  Canvas.style.width = `${width / scale}px`;
  Canvas.style.height = `${Math.max(Math.floor(width / aspect), 1) / scale}px`;
}

// Frames at the display rate, and only when something changed: the picture, or where the mouse
// is (its moves go out at most once a frame).
let Frame_Asked = false;
function Request_Frame() {
  if (Frame_Asked) return;
  Frame_Asked = true;
  requestAnimationFrame(Draw_Frame);
}

function Draw_Frame() {
  Frame_Asked = false;
  if (Changed) {
    const { x0, y0, x1, y1 } = Changed;
    Changed = null;
    Canvas_2d.putImageData(Picture.image, 0, 0, x0, y0, x1 - x0, y1 - y0);
  }
  Send_Mouse_Move();
  Send_Finger_Press();
}

// The rectangle's w x h indices, inflated; a stream that gives more or fewer is refused.
async function Inflate(bytes, size) {
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate")).getReader();
  const out = new Uint8Array(size);
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    if (length + value.length > size) {
      reader.cancel().catch(() => {});
      throw new Error("more pixels than its rectangle");
    }
    out.set(value, length);
    length += value.length;
  }
  if (length !== size) throw new Error("fewer pixels than its rectangle");
  return out;
}

function Read_Picture(m) {
  if (m.length < 14) throw new Error("picture: too short");
  const flags = m[1];
  const p = {
    width: Read_U16(m, 2),
    height: Read_U16(m, 4),
    x: Read_U16(m, 6),
    y: Read_U16(m, 8),
    w: Read_U16(m, 10),
    h: Read_U16(m, 12),
    resized: (flags & 2) !== 0,
    palette: null,
  };
  if (!p.width || !p.height || p.width > 2048 || p.height > 2048) throw new Error(`picture: ${p.width}x${p.height}`);
  if (p.x + p.w > p.width || p.y + p.h > p.height) throw new Error("picture: the rectangle runs outside it");
  if (p.resized && (p.x || p.y || p.w !== p.width || p.h !== p.height))
    throw new Error("picture: a new size with less than the whole picture");
  let at = 14;
  if (flags & 1) {
    if (m.length < at + 768) throw new Error("picture: palette cut short");
    p.palette = m.slice(at, at + 768);
    at += 768;
  }
  p.pixels = m.slice(at);
  return p;
}

async function Apply_Picture(p) {
  const pixels = p.w * p.h ? await Inflate(p.pixels, p.w * p.h) : null;
  if (p.resized || p.width !== Picture.width || p.height !== Picture.height) New_Picture(p.width, p.height);
  const rgb = p.palette;
  if (rgb) for (let i = 0; i < 256; ++i) Colours[i] = Make_Colour(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  for (let row = 0; row < p.h; ++row)
    Picture.indices.set(pixels.subarray(row * p.w, (row + 1) * p.w), (p.y + row) * Picture.width + p.x);
  if (p.palette) Paint(0, 0, Picture.width, Picture.height);
  else Paint(p.x, p.y, p.w, p.h);
}

// Inflating takes its time: the pictures are applied one after the other, in the order they came.
let Pictures_Pending = Promise.resolve();
function Take_Picture(m) {
  const p = Read_Picture(m);
  Pictures_Pending = Pictures_Pending.then(() => Apply_Picture(p)).catch((e) => Warn("picture ignored:", e.message));
}

function Toggle_Square_Pixels() {
  Square_Pixels = !Square_Pixels;
  Fit_Canvas();
}

// ---- The status line: the connection, the seat, and the hint that sound waits for a gesture.

let Guest = null; // the welcome's guest number; null before it
let Watching_Only = false;
let Seat = { player: 0, name: "" };
const Status = { connection: "", seat: "", hint: "" };

function Show_Status() {
  const parts = [];
  for (const part of ["connection", "seat", "hint"]) {
    if (!Status[part]) continue;
    if (parts.length) parts.push(" · ");
    const span = document.createElement("span");
    span.className = part;
    span.textContent = Status[part];
    parts.push(span);
  }
  Status_Line.replaceChildren(...parts);
}

function Show_Connection(text) {
  Status.connection = text;
  Show_Status();
}

function Show_Seat() {
  if (Guest === 0) Status.seat = "watching (the game is full)";
  else if (Guest !== null && Seat.player) Status.seat = `GUEST ${Guest} — PLAYER ${Seat.player}: ${Seat.name}`;
  else if (Guest !== null) Status.seat = `GUEST ${Guest} — watching${Watching_Only ? " (the game is full)" : ""}`;
  else Status.seat = "";
  Show_Status();
}

// ---- Sound, as the sound server plays it: eight effect slots, sixteen voices on which effects
// overlap (the oldest gives way when all are busy), one piece of music under them. Browsers
// start audio only after a key or a click: until then effects are dropped, not saved up.

const Voices_Most = 16;
let Sound_Context = null;
let Music_Volume = null;
let Effect_Volume = null;
let Volumes = { music: 100, sound: 100 };
let Unlock_Audio;
const Audio_Unlocked = new Promise((resolve) => (Unlock_Audio = resolve));
const Effect_Slots = new Array(9).fill(null); // slot 1..8: {url, buffer}
const Effect_Buffers = new Map(); // url: the promise of its decoded sound
let Voices = []; // oldest first: {source, slot}
let Music = null; // {url, source, ended}
let Music_Buffer = { url: "", promise: null }; // the last piece fetched, for the next time it plays

function Start_Audio() {
  if (!Sound_Context) {
    if (typeof AudioContext === "undefined") return;
    Sound_Context = new AudioContext();
    Music_Volume = Sound_Context.createGain();
    Effect_Volume = Sound_Context.createGain();
    Music_Volume.connect(Sound_Context.destination);
    Effect_Volume.connect(Sound_Context.destination);
    Apply_Volumes();
    Sound_Context.onstatechange = Show_Sound_Hint;
    Unlock_Audio(Sound_Context);
  }
  if (Sound_Context.state === "suspended") Sound_Context.resume().catch(() => {});
  Show_Sound_Hint();
}

function Show_Sound_Hint() {
  const ask = Touch_Play ? "touch for sound" : "click or press a key for sound";
  Status.hint = Sound_Context && Sound_Context.state === "running" ? "" : ask;
  Show_Status();
}

// 0..100 onto the server's mixer's 0..128.
function Mixer_Volume(percent) {
  return Math.floor((Math.min(Math.max(percent, 0), 100) * 128 + 50) / 100);
}

// Effects at full volume are their files as they are. The music's file is our module player's
// own mix, which the server scales by the volume (of 128) times 128 over 2^15.
function Apply_Volumes() {
  if (!Sound_Context) return;
  Music_Volume.gain.value = (Mixer_Volume(Volumes.music) * 128) / 32768;
  Effect_Volume.gain.value = Mixer_Volume(Volumes.sound) / 128;
}

// A sound file of the page's own origin, fetched now and decoded once audio may start.
function Fetch_Sound(url) {
  return fetch(url)
    .then((answer) => {
      if (!answer.ok) throw new Error(`${url}: ${answer.status}`);
      return answer.arrayBuffer();
    })
    .then((bytes) => Audio_Unlocked.then((audio) => audio.decodeAudioData(bytes)));
}

// A URL the server sent, or "" when it leads anywhere but this page's origin.
function Own_Url(text) {
  if (!text) return "";
  try {
    const url = new URL(text, location.href);
    return url.origin === location.origin ? url.href : "";
  } catch {
    return "";
  }
}

function Effect_Buffer(url) {
  let promise = Effect_Buffers.get(url);
  if (!promise) {
    promise = Fetch_Sound(url);
    Effect_Buffers.set(url, promise);
    promise.catch((error) => {
      Effect_Buffers.delete(url);
      Warn("cannot play", url, error.message);
    });
  }
  return promise;
}

// Slot n is the file on line n; a slot that keeps its file keeps playing it.
function Load_Effects(lines) {
  for (let slot = 1; slot <= 8; ++slot) {
    const url = Own_Url(lines[slot - 1] || "");
    if ((Effect_Slots[slot]?.url || "") === url) continue;
    Silence_Slot(slot);
    Effect_Slots[slot] = url ? { url, buffer: null } : null;
    if (!url) continue;
    const entry = Effect_Slots[slot];
    // A file that will not play leaves its slot empty, for the next load to try again.
    Effect_Buffer(url)
      .then((buffer) => (entry.buffer = buffer))
      .catch(() => Effect_Slots[slot] === entry && (Effect_Slots[slot] = null));
  }
}

function Silence_Slot(slot) {
  for (const voice of Voices) if (voice.slot === slot) voice.source.stop();
  Voices = Voices.filter((voice) => voice.slot !== slot);
}

function Play_Effect(slot) {
  const entry = Effect_Slots[slot];
  if (!Sound_Context || Sound_Context.state !== "running" || !entry || !entry.buffer) return;
  if (Voices.length >= Voices_Most) Voices.shift().source.stop();
  const source = Sound_Context.createBufferSource();
  source.buffer = entry.buffer;
  source.connect(Effect_Volume);
  const voice = { source, slot };
  source.onended = () => (Voices = Voices.filter((v) => v !== voice));
  Voices.push(voice);
  source.start();
}

// The piece already playing goes on rather than start again; a piece played once through and
// ended starts again.
function Play_Music(url, loop) {
  if (Music && Music.url === url && !Music.ended) return;
  Stop_Music();
  if (!url) return;
  const music = { url, source: null, ended: false };
  Music = music;
  if (Music_Buffer.url !== url) Music_Buffer = { url, promise: Fetch_Sound(url) };
  const wanted = Music_Buffer;
  wanted.promise
    .then((buffer) => {
      if (Music !== music) return;
      const source = Sound_Context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.connect(Music_Volume);
      source.onended = () => (music.ended = true);
      music.source = source;
      source.start();
    })
    .catch((error) => {
      Warn("cannot play", url, error.message);
      if (Music_Buffer === wanted) Music_Buffer = { url: "", promise: null };
      if (Music === music) Music = null;
    });
}

function Stop_Music() {
  if (!Music) return;
  const { source } = Music;
  Music = null;
  if (source) {
    source.onended = null;
    source.stop();
  }
}

function Take_Sound(m) {
  if (m.length < 2) throw new Error("sound: too short");
  const what = m[1];
  if (what === 1) {
    Load_Effects(Utf8.decode(m.subarray(2)).split("\n"));
  } else if (what === 2) {
    if (m.length !== 3 || m[2] < 1 || m[2] > 8) throw new Error("sound: bad effect");
    Play_Effect(m[2]);
  } else if (what === 3) {
    if (m.length < 3) throw new Error("sound: music without its loop");
    const url = Own_Url(Utf8.decode(m.subarray(3)));
    if (!url) throw new Error("sound: music from elsewhere");
    Play_Music(url, m[2] === 1);
  } else if (what === 4) {
    if (m.length !== 2) throw new Error("sound: bad stop");
    Stop_Music();
  } else if (what === 5) {
    if (m.length !== 4) throw new Error("sound: bad volumes");
    Volumes = { music: m[2], sound: m[3] };
    Apply_Volumes();
  } else {
    throw new Error(`sound: unknown command ${what}`);
  }
}

// ---- The connection

const Link_Key = (() => {
  const match = /^#([0-9a-fA-F]{32})$/.exec(location.hash);
  return match ? Hex_Bytes(match[1].toLowerCase()) : null;
})();

// The same browser comes back as the same guest: its token is kept for this game's key.
function Guest_Token(key) {
  const name = `ordnax-token-${Bytes_Hex(key)}`;
  try {
    const kept = localStorage.getItem(name);
    if (kept && /^[0-9a-f]{32}$/.test(kept)) return Hex_Bytes(kept);
  } catch {
    // no storage here (a private window may refuse it): a token for this page alone
  }
  const token = crypto.getRandomValues(new Uint8Array(16));
  try {
    localStorage.setItem(name, Bytes_Hex(token));
  } catch {
    // as above
  }
  return token;
}

const Retry_First_Ms = 500;
const Retry_Most_Ms = 5000;
let Socket = null;
let Welcomed = false;
let Retry_Ms = Retry_First_Ms;
let Retry_Timer = 0; // the next try's, while one waits
let Token = null;

function Connect() {
  Retry_Timer = 0;
  const socket = new WebSocket(`${location.protocol === "https:" ? "wss:" : "ws:"}//${location.host}/play`);
  socket.binaryType = "arraybuffer";
  Socket = socket;
  Welcomed = false;
  socket.onopen = () => {
    const hello = new Uint8Array(33);
    hello[0] = 0x01;
    hello.set(Link_Key, 1);
    hello.set(Token, 17);
    socket.send(hello);
  };
  socket.onmessage = (event) => Take_Message(event.data);
  socket.onclose = (event) => Lose_Connection(socket, event.code);
}

// A wrong key is refused before the game says anything: trying again would not help.
function Lose_Connection(socket, code) {
  if (socket !== Socket) return;
  Socket = null;
  Forget_Input();
  if (code === 1008 && !Welcomed) {
    Show_Connection("refused: this link's key is not the game's (ask the host for the link again)");
    return;
  }
  if (code === 1008) Warn("the game closed the connection on a message of this page");
  Show_Connection("disconnected — reconnecting");
  Retry_Timer = setTimeout(Connect, Retry_Ms);
  Retry_Ms = Math.min(Retry_Ms * 2, Retry_Most_Ms);
}

// A phone that slept finds its connection gone, and its timers may have slept with it: the page
// back in sight tries again at once rather than after the wait.
function Reconnect_At_Once() {
  if (Socket && Socket.readyState >= WebSocket.CLOSING) Lose_Connection(Socket, 1006);
  if (Socket || !Retry_Timer) return; // connected, connecting, or refused
  clearTimeout(Retry_Timer);
  Connect();
}

// True when it went out.
function Send(bytes) {
  if (!Socket || Socket.readyState !== WebSocket.OPEN) return false;
  Socket.send(bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));
  return true;
}

function Take_Welcome(m) {
  if (m.length !== 3 || m[1] > 7) throw new Error("welcome: malformed");
  Guest = m[1];
  Watching_Only = (m[2] & 1) !== 0;
  Seat = { player: 0, name: "" }; // until the seat that follows
  Welcomed = true;
  Retry_Ms = Retry_First_Ms;
  Show_Connection("connected");
  Show_Seat();
}

function Take_Seat(m) {
  if (m.length < 2 || m[1] > 8) throw new Error("seat: malformed");
  Seat = { player: m[1], name: m[1] ? Utf8.decode(m.subarray(2)) : "" };
  Show_Seat();
  Keep_Awake();
}

// A phone held in the hand sleeps while its guest only watches the others' turns: the screen is
// kept on while the guest holds a seat, where the browser lets it (a secure origin, and only
// while the page is in sight: it is asked again each time it comes back).
let Wake_Lock = null; // the promise of the lock, or of null where it was refused
function Keep_Awake() {
  const wanted = Coarse_Pointer.matches && Seat.player > 0 && !document.hidden;
  if (wanted === (Wake_Lock !== null) || (wanted && !navigator.wakeLock)) return;
  if (!wanted) {
    const lock = Wake_Lock;
    Wake_Lock = null;
    lock.then((sentinel) => sentinel?.release().catch(() => {}));
    return;
  }
  const lock = navigator.wakeLock.request("screen").catch(() => null);
  Wake_Lock = lock;
  lock.then((sentinel) => {
    if (Wake_Lock !== lock) return sentinel?.release().catch(() => {});
    if (!sentinel) Wake_Lock = null;
    else sentinel.addEventListener("release", () => Wake_Lock === lock && (Wake_Lock = null));
  });
}

const Message_Kinds = { 0x81: Take_Welcome, 0x82: Take_Seat, 0x83: Take_Picture, 0x84: Take_Sound };

// What the game sent; anything malformed is told on the console and otherwise ignored.
function Take_Message(data) {
  try {
    if (!(data instanceof ArrayBuffer)) throw new Error("a text message");
    const m = new Uint8Array(data);
    const take = Message_Kinds[m[0]];
    if (!take) throw new Error(m.length ? `unknown kind ${m[0]}` : "empty");
    take(m);
  } catch (error) {
    Warn("message ignored:", error.message);
  }
}

// ---- Keys: the arrows as held keys (one press until the release, as the aiming loop reads
// them) and as typed keys (each press and repeat, as menus and the shop read them); the rest of
// what the game reads as typed keys. Other keys stay the browser's.

const Arrows = { ArrowUp: [72, "H"], ArrowDown: [80, "P"], ArrowLeft: [75, "K"], ArrowRight: [77, "M"] };
const Control_Keys = { Enter: 0x0d, Backspace: 0x08, Escape: 0x1b };
// The game reads letters for names, so the page's own key is one no guest types into it.
const Square_Pixels_Key = "F2";
// An arrow held by the keyboard or by fingers on the pad is pressed once for the game, by the
// first that holds it, and let go by the last.
const Arrow_Holders = new Map(); // arrow: the set of what holds it ("keyboard", a finger's id)

function Typed_Byte(key) {
  if (key in Control_Keys) return Control_Keys[key];
  const code = key.length === 1 ? key.charCodeAt(0) : -1;
  return code >= 0x20 && code <= 0x7e ? code : -1;
}

function Type_Arrow(arrow) {
  Send([0x03, 0x00, Arrows[arrow][1].charCodeAt(0)]);
}

function Hold_Arrow(arrow, by) {
  const holders = Arrow_Holders.get(arrow);
  if (holders) holders.add(by);
  else if (Send([0x02, Arrows[arrow][0]])) Arrow_Holders.set(arrow, new Set([by]));
  Show_Held();
}

// False when `by` did not hold it.
function Let_Go_Arrow(arrow, by) {
  const holders = Arrow_Holders.get(arrow);
  if (!holders || !holders.delete(by)) return false;
  if (!holders.size) {
    Arrow_Holders.delete(arrow);
    Send([0x02, Arrows[arrow][0] | 0x80]);
  }
  Show_Held();
  return true;
}

// Ctrl, Alt or Meta with a key is the browser's (Ctrl+W, Alt+Left), unless it is AltGr typing.
function Browser_Shortcut(event) {
  return (event.ctrlKey || event.altKey || event.metaKey) && !event.getModifierState("AltGraph");
}

// What is held, forgotten without a word to the game: the connection it was held on is gone.
function Forget_Input() {
  Arrow_Holders.clear();
  for (const finger of Fingers.values()) clearTimeout(finger.repeat);
  Fingers.clear();
  Picture_Finger = null;
  Finger_Press = null;
  Mouse_Buttons = 0;
  Show_Held();
}

// Keys and the button let go while another window has the focus never come back up here.
function Release_Everything() {
  for (const arrow of Arrow_Holders.keys()) Send([0x02, Arrows[arrow][0] | 0x80]);
  const button = Mouse_Buttons;
  Forget_Input();
  if (button && Mouse_Sent) Send_Mouse(Mouse_Sent);
}

window.addEventListener("keydown", (event) => {
  // The key is sent first: the first start of audio takes the browser tens of milliseconds.
  try {
    Send_Key(event);
  } finally {
    Start_Audio();
  }
});

function Send_Key(event) {
  if (event.target === Name_Field) return; // the field sends what it takes
  // A key of a keyboard (not a phone's volume or media keys): the keyboard's page from now on.
  if (event.key in Arrows || Typed_Byte(event.key) >= 0 || event.key === Square_Pixels_Key) {
    Key_Seen = true;
    Choose_Layout();
  }
  if (event.isComposing) return;
  if (event.key === Square_Pixels_Key) {
    event.preventDefault();
    if (!event.repeat) Toggle_Square_Pixels();
    return;
  }
  if (Browser_Shortcut(event)) return;
  if (event.key in Arrows) {
    event.preventDefault();
    if (!Arrow_Holders.get(event.key)?.has("keyboard")) Hold_Arrow(event.key, "keyboard");
    Type_Arrow(event.key);
    return;
  }
  const typed = Typed_Byte(event.key);
  if (typed < 0) return;
  event.preventDefault();
  Send([0x03, typed]);
}

window.addEventListener("keyup", (event) => {
  if (event.key in Arrows && Let_Go_Arrow(event.key, "keyboard")) event.preventDefault();
});

window.addEventListener("blur", Release_Everything);
document.addEventListener("visibilitychange", () => {
  if (document.hidden) Release_Everything();
  else Reconnect_At_Once();
  Keep_Awake();
});

// ---- The mouse: game units are half pixels across (0..639) and pixels down (0..199), for the
// 640x400 text picture too.

let Mouse_Buttons = 0;
let Mouse_Sent = null; // [x, y]
let Mouse_Moved = null; // [x, y] not yet sent

// `at` has the clientX and clientY of a mouse event or a touch.
function Game_Point(at) {
  const box = Canvas.getBoundingClientRect();
  const { width, height } = Picture;
  const column = Math.min(Math.max(Math.floor(((at.clientX - box.left) / box.width) * width), 0), width - 1);
  const row = Math.min(Math.max(Math.floor(((at.clientY - box.top) / box.height) * height), 0), height - 1);
  return [Math.floor((column * 640) / width), Math.floor((row * 200) / height)];
}

function Send_Mouse(point) {
  const [x, y] = point;
  if (Send([0x04, x & 255, x >> 8, y & 255, y >> 8, Mouse_Buttons])) Mouse_Sent = point;
}

function Send_Mouse_Move() {
  const point = Mouse_Moved;
  Mouse_Moved = null;
  if (point && !(Mouse_Sent && point[0] === Mouse_Sent[0] && point[1] === Mouse_Sent[1])) Send_Mouse(point);
}

function Press_Button(at) {
  Mouse_Buttons = 1;
  Mouse_Moved = null;
  Send_Mouse(Game_Point(at));
}

function Lift_Button(at) {
  Mouse_Buttons = 0;
  Mouse_Moved = null;
  Send_Mouse(Game_Point(at));
}

function Move_Mouse(at) {
  Mouse_Moved = Game_Point(at);
  Request_Frame();
}

Canvas.addEventListener("mousedown", (event) => {
  if (event.button !== 0) return;
  event.preventDefault();
  window.focus();
  Press_Button(event);
});

window.addEventListener("mouseup", (event) => {
  if (event.button === 0 && Mouse_Buttons) Lift_Button(event);
});

// Over the picture, and anywhere while the button is down (a drag out of it ends at its edge).
window.addEventListener("mousemove", (event) => {
  if (event.target === Canvas || Mouse_Buttons) Move_Mouse(event);
});

// Any key, click or touch unlocks the sound (a touch once it ends: browsers allow sound then).
window.addEventListener("mousedown", Start_Audio);
window.addEventListener("touchend", Start_Audio);

// ---- Touch: on a touch screen where no key has been seen, the pad and the picture are played
// with fingers. An arrow is held while a finger stays on it (sliding onto another arrow holds
// that one instead) and typed again as a keyboard repeats it; the other buttons type their key
// as the finger comes down. A finger on the picture is the mouse, its button down while the
// finger stays. Each finger on its own, so that one holds an arrow while another fires. A key
// seen brings the keyboard's page back.

const Coarse_Pointer = matchMedia("(pointer: coarse)");
const Landscape = matchMedia("(orientation: landscape)");
const Root = document.documentElement;
const Pad_Parts = ["stick", "keys", "naming"].map((id) => document.getElementById(id));
const Pad_Buttons = document.querySelectorAll(".pad button");
const Name_Field = document.getElementById("name");
const Name_Button = document.getElementById("name-open");
const Repeat_Delay_Ms = 500; // a keyboard's repeat: after half a second, 30 a second
const Repeat_Ms = 33;
// Held sideways, each side of the picture keeps at least this much for a thumb's buttons.
const Side_Least = 150;
let Key_Seen = false;
let Touch_Play = false;
const Fingers = new Map(); // a finger's identifier: {button, arrow, repeat} for one on the pad
let Picture_Finger = null; // the identifier of the finger that is the mouse
// The game reads where the mouse is, then its button: a mouse's moves have told it the place
// long before a click, but a finger comes down with none. So the mouse moves to the finger at
// once and its button goes down a frame later, and up no sooner.
let Finger_Press = null; // {lift} until the press has gone out: the lifting touch, or null

function Choose_Layout() {
  const touch = Coarse_Pointer.matches && !Key_Seen;
  if (touch === Touch_Play) return;
  if (!touch) Close_Name_Field();
  Release_Everything();
  Touch_Play = touch;
  Root.classList.toggle("touch", touch);
  Show_Sound_Hint();
  Fit_Canvas();
}

// The room the picture has: the window's under the two lines; on a touch screen, the screen's
// less the status line and the pad under it held upright, or beside it held sideways.
function Picture_Room() {
  const status = Status_Line.getBoundingClientRect().height;
  if (!Touch_Play)
    return [window.innerWidth, window.innerHeight - status - Help_Line.getBoundingClientRect().height];
  if (Landscape.matches) return [window.innerWidth - 2 * Side_Least, window.innerHeight - status];
  const pad = Math.max(
    ...Pad_Parts.map((part) => {
      const style = getComputedStyle(part);
      return part.getBoundingClientRect().height + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
    }),
  );
  return [window.innerWidth, window.innerHeight - status - pad];
}

function Show_Held() {
  const pressed = new Set([...Fingers.values()].map((finger) => finger.button));
  for (const button of Pad_Buttons)
    button.classList.toggle("held", pressed.has(button) || Arrow_Holders.has(button.dataset.arrow));
}

function Pad_Button_At(touch) {
  const element = document.elementFromPoint(touch.clientX, touch.clientY);
  return element?.closest(".pad button") || null;
}

// The finger's arrow is now the one under `button` (none when it is not an arrow).
function Finger_On_Arrow(id, finger, button) {
  const arrow = button?.dataset.arrow || null;
  if (arrow === finger.arrow) return;
  clearTimeout(finger.repeat);
  if (finger.arrow) Let_Go_Arrow(finger.arrow, id);
  finger.arrow = arrow;
  finger.button = arrow ? button : null;
  if (!arrow) return Show_Held();
  Hold_Arrow(arrow, id);
  Type_Arrow(arrow);
  finger.repeat = setTimeout(() => (finger.repeat = setInterval(() => Type_Arrow(arrow), Repeat_Ms)), Repeat_Delay_Ms);
}

function Touch_Start(event) {
  if (!Touch_Play) return;
  for (const touch of event.changedTouches) {
    const target = touch.target instanceof Element ? touch.target : null;
    if (target === Name_Field) continue; // the field's own: its caret, its keyboard
    event.preventDefault();
    if (!target?.closest("#naming")) Close_Name_Field();
    const id = touch.identifier;
    if (target === Canvas) {
      if (Picture_Finger !== null) continue;
      Picture_Finger = id;
      Move_Mouse(touch);
      Send_Mouse_Move();
      Finger_Press = { lift: null };
      continue;
    }
    const button = target?.closest("button");
    if (!button) continue;
    const finger = { button, arrow: null, repeat: 0 };
    Fingers.set(id, finger);
    if (button.dataset.arrow) Finger_On_Arrow(id, finger, button);
    else if (button.dataset.key) Send([0x03, Typed_Byte(button.dataset.key)]);
    if (button.id === "name-enter") Close_Name_Field();
    Show_Held();
  }
}

function Touch_Move(event) {
  if (!Touch_Play) return;
  for (const touch of event.changedTouches) {
    if (touch.target === Name_Field) continue;
    event.preventDefault();
    const id = touch.identifier;
    if (id === Picture_Finger) Move_Mouse(touch);
    const finger = Fingers.get(id);
    if (finger?.arrow) Finger_On_Arrow(id, finger, Pad_Button_At(touch));
  }
}

function Touch_End(event) {
  if (!Touch_Play) return;
  for (const touch of event.changedTouches) {
    if (touch.target === Name_Field) continue;
    event.preventDefault();
    const id = touch.identifier;
    if (id === Picture_Finger) {
      Picture_Finger = null;
      if (Finger_Press) Finger_Press.lift = touch;
      else if (Mouse_Buttons) Lift_Button(touch);
    }
    const finger = Fingers.get(id);
    if (!finger) continue;
    Finger_On_Arrow(id, finger, null);
    Fingers.delete(id);
    Show_Held();
    // The phone's keyboard opens only for a field focused at the end of a touch.
    if (finger.button === Name_Button && event.type === "touchend") Open_Name_Field();
  }
}

// At the frame after the finger came down, where the mouse is now.
function Send_Finger_Press() {
  const press = Finger_Press;
  if (!press || !Mouse_Sent) return;
  Finger_Press = null;
  Mouse_Buttons = 1;
  Send_Mouse(Mouse_Sent);
  if (press.lift) Lift_Button(press.lift);
}

for (const [type, handler] of [
  ["touchstart", Touch_Start],
  ["touchmove", Touch_Move],
  ["touchend", Touch_End],
  ["touchcancel", Touch_End],
])
  window.addEventListener(type, handler, { passive: false });
window.addEventListener("contextmenu", (event) => Touch_Play && event.preventDefault());

// ---- The name: the page cannot tell when the game asks for it, so NAME opens a field with the
// phone's own keyboard. What the field gains and loses goes to the game as typed characters
// and Backspaces (a keyboard that corrects a word takes it back and types it again); Enter
// ends it as the game's Enter does, an empty name too (the game then takes one at random).

let Name_Sent = ""; // what of the field the game has been sent

function Open_Name_Field() {
  Name_Field.value = Name_Sent = "";
  Root.classList.add("naming");
  Fit_Canvas();
  Name_Field.focus();
}

function Close_Name_Field() {
  if (!Root.classList.contains("naming")) return;
  Root.classList.remove("naming");
  Name_Field.blur();
  Fit_Canvas();
}

Name_Field.addEventListener("input", () => {
  const text = Name_Field.value.replace(/[^\x20-\x7e]/g, "");
  let same = 0;
  while (same < text.length && text[same] === Name_Sent[same]) ++same;
  for (let i = Name_Sent.length; i > same; --i) Send([0x03, 0x08]);
  for (const c of text.slice(same)) Send([0x03, c.charCodeAt(0)]);
  Name_Sent = text;
  if (Name_Field.value !== text) Name_Field.value = text;
});
// A Backspace in the empty field changes nothing in it, so no input tells of it.
Name_Field.addEventListener("keydown", (event) => {
  if (event.key === "Backspace" && !Name_Field.value) Send([0x03, 0x08]);
});
document.getElementById("naming").addEventListener("submit", (event) => {
  event.preventDefault();
  Send([0x03, 0x0d]);
  Close_Name_Field();
});
Name_Field.addEventListener("blur", Close_Name_Field);

// ---- Start

window.addEventListener("resize", Fit_Canvas);
Coarse_Pointer.addEventListener("change", Choose_Layout);
// The lines under the picture take their height once their text and font are there.
const Lines_Watch = new ResizeObserver(Fit_Canvas);
Lines_Watch.observe(Status_Line);
Lines_Watch.observe(Help_Line);
Choose_Layout();
New_Picture(320, 200);
Show_Sound_Hint();
if (!Link_Key) {
  Show_Connection("this link has no key: open the link the host gave");
} else if (typeof DecompressionStream === "undefined") {
  Show_Connection("this browser cannot show the picture: please use a newer one");
} else {
  Token = Guest_Token(Link_Key);
  Show_Connection("connecting…");
  Connect();
}
