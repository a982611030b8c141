// SPDX-License-Identifier: GPL-2.0-or-later
// The headless host: the game on a virtual clock, with a script for a player.
//
// Virtual time moves only through the game's own waits, polls and clock reads. Script
// commands run at input waits, the moments the game asks for input and finds none; output
// commands run there too without using the wait up.
//
// It also holds the game to two rules the window host relies on, ending a run that breaks one
// at the first wait or read where the window would go wrong. The frame rule: the frame and the
// palette are written only through a fresh Host_Frame() or Host_Palette() call, since that host
// compares the picture at a wait or read only when one was asked for since its last look. The
// idle rule: that host sleeps at an empty key or button read unless the game waited since its
// last read of that kind, so a loop that moves the picture on by itself paces itself with waits.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "host/console_grid.h"
#include "host/guest_desk.h"
#include "host/headless_script.h"
#include "host/host.h"
#include "host/host_common.h"
#include "host/host_headless.h"
#include "host/key_events.h"
#include "host/pad.h"
#include "host/png_write.h"
#include "host/recorder.h"
#include "host/recording.h"

namespace {
constexpr long long Ns_Per_Second = 1'000'000'000LL;
constexpr long long Unit_Ns = static_cast<long long>(Host_Delay_Unit_Seconds * 1e9);
constexpr long long Yield_Ns = 10'000'000LL;         // what an idle poll costs in game time
constexpr long long Clock_Read_Ns = 1'000'000LL;     // each clock read moves time on, so calibration ends
constexpr long long Hang_Ns = 3600 * Ns_Per_Second;  // an hour of game time without input
constexpr double Clock_Base = 12 * 3600.0;           // the virtual day starts at noon

// How a run stops, apart from the game ending itself.
struct Runner_Stop {
  int status;
  bool write_finals;
};

struct Headless {
  std::uint8_t frame[320 * 200]{};
  std::uint8_t palette[768]{};
  Host_Mode mode = Host_Mode::Text;
  // The picture as the last look at a wait or read found it, and whether the game asked for
  // each buffer since: an untouched buffer must still be what that look saw.
  std::uint8_t seen_frame[320 * 200]{};
  std::uint8_t seen_palette[768]{};
  bool frame_asked = true;
  bool palette_asked = true;
  // For the idle rule: the game's waits, the script's input commands and the looks that found
  // the picture changed, each counted; for the key and the button read, the counts as the last
  // one began and whether it found nothing.
  struct Counts {
    unsigned long long waits = 0, inputs = 0, changes = 0;
  };
  Counts counts;
  Counts at_read[2];
  bool read_found_nothing[2] = {false, false};
  Console_Grid console;

  std::deque<std::string> typed;
  Key_Events keys;
  Pad pad;  // the script's pad, played as this PC's keyboard and mouse

  bool mouse_present = true;
  bool mouse_visible = false;
  int mouse_x = 0, mouse_y = 0;
  Mouse_Limit limit;
  bool click_pending = false;

  long long now = 0;  // virtual nanoseconds since the start of the run
  long long last_input_wait = 0;
  long long last_command = 0;
  const char* last_wait_kind = "none";
  bool slept = false;

  std::uint32_t seed = 1;
  std::uint32_t reseeds = 0;

  std::vector<Script_Command> commands;
  std::size_t next = 0;
  long long idle_until = 0;
  int hold_scan = -1;
  long long hold_polls = 0;

  // The guests the script plays: connected or not since when, in the order they first came,
  // each one's input, and a key it holds.
  struct Guest {
    bool known = false, connected = false;
    long long left_at = 0;
    Guest_Desk desk;
    int hold_scan = -1;
    long long hold_polls = 0;
  };
  Guest guests[Script_Guests_Max + 1];
  std::vector<int> guest_order;
  int listened = 0;

  bool fast_forward = false;  // allowed by the game: only traced, the virtual time goes as always

  // The input reads the game has made, as a recording counts them; a resumed tournament's
  // recording, played again up to where it was left.
  unsigned long long reads = 0;
  bool replaying = false;
  Recording replay;
  std::size_t replay_next = 0, replay_stop = 0;

  std::string out_dir;
  std::FILE* trace = nullptr;
  std::string (*format_state)() = nullptr;
};

Headless h;

// One line of the trace: the host events a test asserts on, in order.
void Trace(const std::string& line) {
  if (!h.trace) return;
  std::fputs(line.c_str(), h.trace);
  std::fputc('\n', h.trace);
  std::fflush(h.trace);
}

std::string C_Escaped(const std::string& bytes) {
  std::string out;
  char buf[8];
  for (unsigned char c : bytes) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else
      out += static_cast<char>(c);
  }
  return out;
}

std::string Out_Path(const std::string& name) { return h.out_dir + "/" + name; }

bool Write_Bytes(const std::string& path, const void* data, std::size_t size) {
  std::ofstream f(path, std::ios::binary);
  f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(f);
}

void Write_Console(const std::string& name) {
  const std::string text = h.console.Text(), attrs = h.console.Attributes();
  Write_Bytes(Out_Path(name), text.data(), text.size());
  Write_Bytes(Out_Path(name + ".attr"), attrs.data(), attrs.size());
}

void Write_Finals() {
  Write_Console("final-console.txt");
  Write_Frame_Png(Out_Path("final.png"), h.frame, h.palette);
  const std::string state = h.format_state();
  Write_Bytes(Out_Path("final-state.txt"), state.data(), state.size());
}

int Next_Script_Line() { return h.next < h.commands.size() ? h.commands[h.next].line : 0; }

[[noreturn]] void Hang(const char* what) {
  std::fprintf(stderr,
               "ordnax-headless: the game hangs: %s (virtual time %.3f s; last input wait at %.3f s, in %s; "
               "next script line %d)\n",
               what, static_cast<double>(h.now) / 1e9, static_cast<double>(h.last_input_wait) / 1e9, h.last_wait_kind,
               Next_Script_Line());
  throw Runner_Stop{3, true};
}

[[noreturn]] void Rule_Broken(const std::string& what, const char* where) {
  std::fprintf(stderr, "ordnax-headless: %s (in %s at virtual time %.3f s; next script line %d)\n", what.c_str(), where,
               static_cast<double>(h.now) / 1e9, Next_Script_Line());
  throw Runner_Stop{4, true};
}

// One buffer at a look: true when it differs from what the last look saw; the copy then follows it.
bool Changed_Since_Look(const std::uint8_t* now, std::uint8_t* seen, std::size_t size) {
  if (std::memcmp(now, seen, size) == 0) return false;
  std::memcpy(seen, now, size);
  return true;
}

// A point where the window host may present: the picture has changed only through fresh calls
// since the last one. The frame is looked at only while it is shown; a buffer left untouched
// through text mode is still held to what the last look saw.
void Look_At_Picture(const char* where) {
  if (h.mode != Host_Mode::Graphics) return;
  const bool frame = Changed_Since_Look(h.frame, h.seen_frame, sizeof h.frame);
  const bool palette = Changed_Since_Look(h.palette, h.seen_palette, sizeof h.palette);
  const bool frame_kept = !frame || h.frame_asked, palette_kept = !palette || h.palette_asked;
  h.frame_asked = h.palette_asked = false;
  h.counts.changes += frame || palette;
  if (frame_kept && palette_kept) return;
  const std::string buffer = frame_kept ? "palette" : "frame", call = frame_kept ? "Host_Palette()" : "Host_Frame()";
  Rule_Broken("the frame rule is broken: the " + buffer + " changed with no fresh " + call +
                  " call since the last wait or read, so the window would not show it",
              where);
}

// The idle rule at a key or button read, after Look_At_Picture. A read that finds nothing, when
// the last one of its kind found nothing too and since it began the game neither waited nor had
// any input, yet the picture moved on, is a loop the window would hold back at every pass.
enum Read_Kind { Key_Read, Button_Read };
void Begin_Read(Read_Kind kind, bool finds_nothing, const char* where) {
  const Headless::Counts last = h.at_read[kind];
  h.at_read[kind] = h.counts;
  if (!finds_nothing || !h.read_found_nothing[kind]) return;
  if (last.waits != h.counts.waits || last.inputs != h.counts.inputs || last.changes == h.counts.changes) return;
  Rule_Broken(std::string("the idle rule is broken: the picture moved on between two empty ") +
                  (kind == Key_Read ? "key" : "mouse-button") +
                  " reads with no wait and no input between them, and the window sleeps up to 100 ms at each such "
                  "read; a loop that moves on by itself waits every pass",
              where);
}

void Advance(long long ns) {
  h.now += ns;
  if (h.now - h.last_input_wait > Hang_Ns) Hang("an hour of game time without asking for input");
}

void Run_Output(const Script_Command& c) {
  bool ok = true;
  switch (c.kind) {
    case Script_Command::Snap: ok = Write_Frame_Png(Out_Path(c.text), h.frame, h.palette); break;
    case Script_Command::Dump: {
      std::vector<std::uint8_t> bytes(h.frame, h.frame + sizeof h.frame);
      bytes.insert(bytes.end(), h.palette, h.palette + sizeof h.palette);
      ok = Write_Bytes(Out_Path(c.text), bytes.data(), bytes.size());
      break;
    }
    case Script_Command::Console: Write_Console(c.text); break;
    case Script_Command::State: {
      const std::string s = h.format_state();
      ok = Write_Bytes(Out_Path(c.text), s.data(), s.size());
      break;
    }
    default: break;
  }
  if (!ok) std::fprintf(stderr, "ordnax-headless: line %d: cannot write %s\n", c.line, Out_Path(c.text).c_str());
}

void Type_Key(const Script_Command& c) {
  h.typed.push_back(c.text);
  if (c.scan < 0) return;
  h.keys.Press(c.scan);  // make, then break: the break is the latest
  h.keys.Release(c.scan);
}

// What the pad did, played on this PC's keyboard and mouse. The mouse button is down until the
// game has seen it once, as a script's click is.
void Apply_Pad(const std::vector<Pad_Event>& events) {
  for (const Pad_Event& e : events) {
    switch (e.kind) {
      case Pad_Event::Key_Down:
        h.keys.Press(e.code, true);
        if (!e.entry.empty()) h.typed.push_back(e.entry);
        break;
      case Pad_Event::Key_Up: h.keys.Release(e.code); break;
      case Pad_Event::Button_Down: h.click_pending = true; break;
      case Pad_Event::Button_Up: break;
      case Pad_Event::Move:
        h.mouse_x = h.limit.Clamp_X(h.mouse_x + e.dx);
        h.mouse_y = h.limit.Clamp_Y(h.mouse_y + e.dy);
        break;
    }
  }
  if (!events.empty()) ++h.counts.inputs;  // what the game draws next answers it
}

// The pad's repeats and the cursor's motion up to the virtual time now.
void Catch_Up_Pad() {
  std::vector<Pad_Event> events;
  h.pad.Advance(h.now, events);
  Apply_Pad(events);
}

void Run_Pad_Command(const Script_Command& c) {
  std::vector<Pad_Event> events;
  if (c.kind == Script_Command::Pad_Stick) {
    h.pad.Axis(c.pad == 0 ? Pad_Axis::Left_X : Pad_Axis::Right_X, static_cast<int>(c.a), h.now, events);
    h.pad.Axis(c.pad == 0 ? Pad_Axis::Left_Y : Pad_Axis::Right_Y, static_cast<int>(c.b), h.now, events);
  } else {
    h.pad.Button(static_cast<Pad_Button>(c.pad), c.kind == Script_Command::Pad_Press, h.now, events);
  }
  Apply_Pad(events);
}

bool Guest_Holding() {
  for (const Headless::Guest& g : h.guests)
    if (g.hold_polls > 0) return true;
  return false;
}

// A guest's input, as its page sends it: a typed key with the press and release of its key, a
// key held for a number of that guest's polls, the mouse. Only the guest the game waits on
// takes it; the rest is dropped, as the network drops it.
void Guest_Command(const Script_Command& c) {
  Headless::Guest& g = h.guests[c.guest];
  if (!g.connected || c.guest != h.listened) {
    Trace("guest " + std::to_string(c.guest) + " input dropped");
    return;
  }
  switch (c.kind) {
    case Script_Command::Key:
      g.desk.Take({Guest_Input::Typed, 0, c.text, 0, 0, false});
      if (c.scan >= 0) {
        g.desk.Take({Guest_Input::Key_Event, c.scan, "", 0, 0, false});
        g.desk.Take({Guest_Input::Key_Event, c.scan | 0x80, "", 0, 0, false});
      }
      break;
    case Script_Command::Hold:
      g.hold_scan = c.scan;
      g.hold_polls = c.a + 1;
      break;
    case Script_Command::Mouse:
      g.desk.Take({Guest_Input::Mouse, 0, "", static_cast<int>(c.a), static_cast<int>(c.b), false});
      break;
    case Script_Command::Click:
      g.desk.Take({Guest_Input::Mouse, 0, "", g.desk.Place_X(), g.desk.Place_Y(), true});
      g.desk.Take({Guest_Input::Mouse, 0, "", g.desk.Place_X(), g.desk.Place_Y(), false});
      break;
    default: break;
  }
}

void Guest_Connection(const Script_Command& c) {
  Headless::Guest& g = h.guests[c.guest];
  if (c.kind == Script_Command::Join) {
    if (!g.known) h.guest_order.push_back(c.guest);
    g.known = g.connected = true;
  } else if (g.connected) {
    g.connected = false;
    g.left_at = h.now;
    g.hold_polls = 0;
  }
  Trace("guest " + std::to_string(c.guest) + (g.connected ? " joins" : " leaves"));
}

Recorded Now(Recorded::Kind kind) {
  Recorded line;
  line.kind = kind;
  line.time = static_cast<double>(h.now) / 1e9;
  line.read = h.reads;
  return line;
}

// This PC's keyboard or mouse, played: a script's command, or a resumed recording's. It goes
// into the last tournament's recording at this read.
void Play_Input(const Script_Command& c) {
  Recorded line;
  switch (c.kind) {
    case Script_Command::Key:
      Type_Key(c);
      line = Now(Recorded::Key);
      line.entry = c.text;
      break;
    case Script_Command::Hold:
      h.hold_scan = c.scan;
      h.hold_polls = c.a + 1;  // N polls see the make code, one more sees the break
      line = Now(Recorded::Hold);
      line.scan = c.scan;
      line.a = c.a;
      break;
    case Script_Command::Mouse:
      h.mouse_x = h.limit.Clamp_X(c.a);
      h.mouse_y = h.limit.Clamp_Y(c.b);
      line = Now(Recorded::Mouse);
      line.a = c.a;
      line.b = c.b;
      break;
    case Script_Command::Click:
      h.click_pending = true;
      line = Now(Recorded::Click);
      break;
    default: return;
  }
  Recorder_Write("", line);
  ++h.counts.inputs;  // the player did something: what the game draws next answers it
}

// A resumed tournament at an input wait: what its recording played at this read is played
// again. True while the replay lasts; it ends at the read where the tournament was left, and
// the script takes that input wait.
bool Replay_Step() {
  const std::vector<Recorded>& lines = h.replay.lines;
  bool played = false;
  while (h.replay_next < h.replay_stop && lines[h.replay_next].read <= h.reads) {
    const Recorded& line = lines[h.replay_next++];
    Script_Command c;
    switch (line.kind) {
      case Recorded::Key: {
        c.kind = Script_Command::Key;
        const std::string name = Script_Key_Name(line.entry);
        if (!Script_Key(name.empty() ? line.entry : name, c.text, c.scan)) c.scan = -1;
        c.text = line.entry;
        break;
      }
      case Recorded::Hold:
        c.kind = Script_Command::Hold;
        c.scan = line.scan;
        c.a = line.a;
        break;
      case Recorded::Mouse:
        c.kind = Script_Command::Mouse;
        c.a = line.a;
        c.b = line.b;
        break;
      case Recorded::Click: c.kind = Script_Command::Click; break;
      default: continue;  // the marks: the game makes them again
    }
    Play_Input(c);
    played = true;
  }
  if (played || h.replay_next < h.replay_stop) return true;
  if (h.replay_stop < lines.size() && lines[h.replay_stop].read > h.reads) return true;
  h.replaying = false;
  Trace("resumed at read " + std::to_string(h.reads));
  return false;
}

// An input wait: the game asked for input and found none.
void Input_Wait(const char* kind) {
  if (!h.slept) Advance(Yield_Ns);  // a loop that only polls gives up a little time
  h.slept = false;
  h.last_input_wait = h.now;
  h.last_wait_kind = kind;
  if (h.replaying && Replay_Step()) return;
  if (h.hold_polls > 0 || Guest_Holding() || h.now < h.idle_until) {
    if (h.now - std::max(h.last_command, h.idle_until) > Hang_Ns)
      Hang(h.hold_polls > 0 || Guest_Holding() ? "a held key is never polled" : "an idle never ends");
    return;
  }
  while (h.next < h.commands.size()) {
    const Script_Command& c = h.commands[h.next++];
    h.last_command = h.now;
    switch (c.kind) {
      case Script_Command::Snap:
      case Script_Command::Dump:
      case Script_Command::Console:
      case Script_Command::State: Run_Output(c); continue;
      case Script_Command::NoMouse: continue;
      case Script_Command::Join:
      case Script_Command::Leave: Guest_Connection(c); continue;
      case Script_Command::Idle: h.idle_until = h.now + c.a * Unit_Ns; return;
      case Script_Command::Quit: throw Runner_Stop{0, false};
      case Script_Command::Key:
      case Script_Command::Hold:
      case Script_Command::Mouse:
      case Script_Command::Click:
        if (c.guest == 0) break;
        Guest_Command(c);
        ++h.counts.inputs;
        return;
      case Script_Command::Pad_Press:
      case Script_Command::Pad_Release:
      case Script_Command::Pad_Stick:
        Run_Pad_Command(c);
        ++h.counts.inputs;
        return;
      default: break;
    }
    Play_Input(c);
    return;
  }
  throw Runner_Stop{0, false};  // the script is used up
}
}  // namespace

// ---- The host calls

// The text console lives on behind the graphics screen: the game clears it when it wants to.
void Host_Set_Mode(Host_Mode mode) { h.mode = mode; }
Host_Mode Host_Current_Mode() { return h.mode; }
std::uint8_t* Host_Frame() {
  h.frame_asked = true;
  return h.frame;
}
std::uint8_t* Host_Palette() {
  h.palette_asked = true;
  return h.palette;
}

void Host_Text_Colour(int foreground, int background) { h.console.Set_Colour(foreground, background); }
void Host_Text_Clear() { h.console.Clear(); }
void Host_Text_Locate(int row, int column) { h.console.Locate(row, column); }
void Host_Text_Write(std::string_view text) { h.console.Write(text); }

std::string Host_Read_Key() {
  ++h.reads;
  Catch_Up_Pad();
  Look_At_Picture("Host_Read_Key");
  Begin_Read(Key_Read, h.typed.empty(), "Host_Read_Key");
  if (h.typed.empty()) {
    Input_Wait("Read_Key");
    Catch_Up_Pad();
  }
  h.read_found_nothing[Key_Read] = h.typed.empty();
  if (h.typed.empty()) return "";
  std::string key = h.typed.front();
  h.typed.pop_front();
  return key;
}

int Host_Poll_Keyboard() {
  ++h.reads;
  Look_At_Picture("Host_Poll_Keyboard");
  h.typed.clear();  // emptied before the wait, so a key the script types here reaches Read_Key
  Input_Wait("Poll_Keyboard");
  Catch_Up_Pad();
  if (h.hold_polls > 0) {
    --h.hold_polls;
    if (h.hold_polls > 0)
      h.keys.Press(h.hold_scan);
    else
      h.keys.Release(h.hold_scan);
  }
  return h.keys.Next();
}

bool Host_Mouse_Reset() {
  if (!h.mouse_present) return false;
  Host_Mouse_Show(false);
  h.mouse_x = 320;
  h.mouse_y = 100;
  h.limit = Mouse_Limit{};
  return true;
}
void Host_Mouse_Show(bool visible) {
  h.mouse_visible = visible;
  std::vector<Pad_Event> events;
  h.pad.Cursor(visible, h.now, events);
  Apply_Pad(events);
}
int Host_Mouse_X() {
  Catch_Up_Pad();
  return h.mouse_x;
}
int Host_Mouse_Y() {
  Catch_Up_Pad();
  return h.mouse_y;
}
// ---- Guests, as the script plays them

std::vector<int> Host_Guests() {
  std::vector<int> out;
  for (int g : h.guest_order)
    if (h.guests[g].connected) out.push_back(g);
  return out;
}

double Host_Guest_Away_Seconds(int guest) {
  if (guest < 1 || guest > Script_Guests_Max || !h.guests[guest].known || h.guests[guest].connected) return 0;
  return static_cast<double>(h.now - h.guests[guest].left_at) / Ns_Per_Second;
}

void Host_Guest_Listen(int guest) {
  if (guest < 0 || guest > Script_Guests_Max || guest == h.listened) return;
  h.listened = guest;
  if (guest > 0) h.guests[guest].desk.Clear();
}

namespace {
Headless::Guest* Listened(int guest) {
  if (guest < 1 || guest > Script_Guests_Max || guest != h.listened) return nullptr;
  return &h.guests[guest];
}
}  // namespace

std::string Host_Guest_Read_Key(int guest) {
  Headless::Guest* g = Listened(guest);
  return g ? g->desk.Read_Key() : "";
}

int Host_Guest_Poll_Keyboard(int guest) {
  Headless::Guest* g = Listened(guest);
  if (!g) return -1;
  if (g->hold_polls > 0) {
    --g->hold_polls;
    return g->hold_polls > 0 ? g->hold_scan : (g->hold_scan | 0x80);
  }
  return g->desk.Poll_Keyboard();
}

int Host_Guest_Mouse_X(int guest) {
  return guest >= 1 && guest <= Script_Guests_Max ? h.guests[guest].desk.Mouse_X() : 320;
}
int Host_Guest_Mouse_Y(int guest) {
  return guest >= 1 && guest <= Script_Guests_Max ? h.guests[guest].desk.Mouse_Y() : 100;
}
bool Host_Guest_Mouse_Left(int guest) {
  Headless::Guest* g = Listened(guest);
  return g && g->desk.Mouse_Left();
}

void Host_Guest_Seat(int guest, int player, const std::string& name) {
  Trace("seat guest " + std::to_string(guest) + " player " + std::to_string(player) + " " + name);
}

void Host_Waiting_For(const std::string& who) { Trace("waiting for " + (who.empty() ? std::string("nobody") : who)); }

bool Host_Mouse_Left() {
  ++h.reads;
  Catch_Up_Pad();
  Look_At_Picture("Host_Mouse_Left");
  Begin_Read(Button_Read, !h.click_pending, "Host_Mouse_Left");
  if (!h.click_pending) {
    Input_Wait("Get_Mouse_Left");
    Catch_Up_Pad();
  }
  h.read_found_nothing[Button_Read] = !h.click_pending;
  const bool down = h.click_pending;
  h.click_pending = false;  // the game has taken its click: the button goes up
  return down;
}
void Host_Mouse_Limit(int x_min, int y_min, int x_max, int y_max) {
  h.limit = Mouse_Limit{x_min, y_min, x_max, y_max};
  h.mouse_x = h.limit.Clamp_X(h.mouse_x);
  h.mouse_y = h.limit.Clamp_Y(h.mouse_y);
}

void Host_Mouse_Move(int x, int y) {
  h.mouse_x = h.limit.Clamp_X(x);
  h.mouse_y = h.limit.Clamp_Y(y);
}

// One whole virtual second, as the calibration always counted: its printed value stays as it was.
double Host_Speed_Count_Seconds() { return 1.0; }

float Host_Clock() {
  Look_At_Picture("Host_Clock");
  Advance(Clock_Read_Ns);
  return static_cast<float>(std::fmod(Clock_Base + static_cast<double>(h.now) / 1e9, 86400.0));
}

void Host_Wait_Counts(long long counts, long long delay_count) {
  Look_At_Picture("Host_Wait_Counts");
  ++h.counts.waits;
  if (counts > 0 && delay_count > 0) Advance(counts * Unit_Ns / delay_count);
  h.slept = true;
}

void Host_Allow_Fast_Forward(bool allowed) {
  if (allowed == h.fast_forward) return;
  h.fast_forward = allowed;
  Trace(allowed ? "fast forward on" : "fast forward off");
}

void Host_Tournament(Host_Tournament_Event event) {
  Recorder_Write_Mark(Now(event == Host_Tournament_Event::Begins ? Recorded::Begin
                          : event == Host_Tournament_Event::Won  ? Recorded::Won
                                                                 : Recorded::Left));
}

bool Host_Pause_Until_Key(double seconds, std::string_view key) {
  ++h.reads;
  Look_At_Picture("Host_Pause_Until_Key");
  ++h.counts.waits;
  Advance(static_cast<long long>(seconds * 1e9));
  h.slept = true;
  Catch_Up_Pad();
  if (h.typed.empty()) {
    Input_Wait("Pause_Until_Key");
    Catch_Up_Pad();
  }
  while (!h.typed.empty()) {
    const std::string k = h.typed.front();
    h.typed.pop_front();
    if (k == key) return true;
  }
  return false;
}

std::uint64_t Host_Free_Memory() { return 524288; }

// The sound server is simulated: it takes every code at once.
bool Host_Mailbox_Open() { return true; }
int Host_Mailbox_Read() { return 0; }
void Host_Mailbox_Write(int value) { Trace("mailbox " + std::to_string(value)); }
bool Host_Mailbox_Wait_Idle(double) { return true; }
bool Host_Start_Sound_Server() {
  Trace("spawn sndsrv");
  return true;
}
bool Host_Sound_Server_Ended() { return false; }

namespace {
void Trace_Read(const std::string& path, const Host_Read_Error* failure) {
  Trace("read " + path + (failure ? " failed: " + failure->reason : std::string()));
}
}  // namespace

bool Host_Write_File(std::string_view game_path, const std::string& bytes, std::string& error) {
  const std::string path = Host_Path(game_path);
  const bool ok = Write_File_Replacing(path, bytes, error);
  if (ok) Trace("file " + path + " \"" + C_Escaped(bytes) + "\"");
  return ok;
}

std::uint32_t Host_Random_Seed() { return Script_Seed(h.seed, h.reseeds++); }

// ---- The runner

namespace {
const std::optional<std::string>* Replayed_Settings() { return h.replaying ? &h.replay.settings : nullptr; }

// The last tournament's recording, kept in `path` through its folder's descriptor.
void Start_Recording(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  Recorder_Files files;
  files.open_last_folder = [folder](std::string& error) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) error = "cannot open the folder " + folder + ": " + std::strerror(errno);
    return fd;
  };
  files.last_name = slash == std::string::npos ? path : path.substr(slash + 1);
  files.last_shown = path;
  Recorder_Begin(files, h.seed, Replayed_Settings);
}

// The tournament the last recording holds, to be taken up; false when it cannot be read.
bool Prepare_Resume(const std::string& path) {
  if (access(path.c_str(), F_OK) != 0) {
    std::printf("ordnax-headless: no tournament was left to resume; the script plays as usual\n");
    return true;
  }
  Recording recording;
  std::string refusal;
  if (!Read_Recording(path, recording, refusal)) {
    std::fprintf(stderr, "ordnax-headless: %s\n", refusal.c_str());
    return false;
  }
  const std::optional<std::size_t> point = Resume_Point(recording);
  if (!point) {
    std::printf("ordnax-headless: the last tournament ended normally; the script plays as usual\n");
    return true;
  }
  h.replay = std::move(recording);
  h.replay_stop = *point;
  h.replaying = true;
  h.seed = h.replay.seed;  // the same landscapes, in the same order
  return true;
}
}  // namespace

const Console_Grid& Headless_Console() { return h.console; }
double Headless_Virtual_Seconds() { return static_cast<double>(h.now) / 1e9; }

int Headless_Run(const Headless_Options& options, void (*game_main)(), std::string (*format_state)()) {
  h.~Headless();
  new (&h) Headless();
  h.format_state = format_state;
  h.seed = options.seed;
  h.out_dir = options.out_dir;
  std::string error;
  if (!Parse_Script(options.script, h.commands, error)) {
    std::fprintf(stderr, "ordnax-headless: %s:%s\n", options.script_name.c_str(), error.c_str());
    return 2;
  }
  if (options.resume && options.last_recording.empty()) {
    std::fprintf(stderr, "ordnax-headless: a resume needs the last recording's file\n");
    return 2;
  }
  if (options.resume && !Prepare_Resume(options.last_recording)) return 2;
  if (!h.commands.empty() && h.commands[0].kind == Script_Command::NoMouse) h.mouse_present = false;
  if (!options.trace_file.empty()) {
    h.trace = std::fopen(options.trace_file.c_str(), "w");
    if (!h.trace) {
      std::fprintf(stderr, "ordnax-headless: cannot write %s\n", options.trace_file.c_str());
      return 2;
    }
  }
  Host_Read_Observer = Trace_Read;
  if (!options.last_recording.empty()) Start_Recording(options.last_recording);
  int status = 0;
  try {
    game_main();
    Write_Finals();
  } catch (const Host_End_Request& end) {
    Write_Finals();
    status = end.status;
  } catch (const Runner_Stop& stop) {
    if (stop.write_finals) Write_Finals();
    status = stop.status;
  }
  Recorder_Finish(Now(Recorded::End));
  Host_Read_Observer = nullptr;
  if (h.trace) std::fclose(h.trace);
  h.trace = nullptr;
  return status;
}
