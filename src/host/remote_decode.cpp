// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/remote_decode.h"

#include <algorithm>
#include <cstdio>

namespace {
// The first byte of a message picks its layout, and with it the exact length Decode_Guest_Message
// accepts: 33 bytes for a hello (1 + 16 + 16), 2 for a key, 2 or 3 for a typed key, 6 for the
// mouse.
enum : std::uint8_t { Kind_Hello = 0x01, Kind_Key = 0x02, Kind_Typed = 0x03, Kind_Mouse = 0x04 };

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", value);
  return text;
}

// Returns false in every case, so a failed check can set its reason and leave in one statement.
bool Refuse(std::string& error, std::string why) {
  error = std::move(why);
  return false;
}

// Exact: a longer message is refused like a shorter one. Reads of the body rely on this having
// passed.
bool Sized(std::size_t size, std::size_t wanted, const char* what, std::string& error) {
  if (size == wanted) return true;
  return Refuse(error, std::string("a ") + what + " message of " + std::to_string(size) + " bytes, not " +
                           std::to_string(wanted));
}

// The held keys the aiming loop reads: the arrows, pressed or (+128) released.
bool Is_Held_Key(int code) {
  // Dropping the +128 makes 72 and 200 the same key here; the caller still stores the code with
  // that bit.
  const int key = code & 0x7F;
  return key == 72 || key == 80 || key == 75 || key == 77;
}

bool Is_Typed_Character(std::uint8_t c) { return (c >= 0x20 && c <= 0x7E) || c == 0x0D || c == 0x08 || c == 0x1B; }
// As numbers these letters are 72, 80, 75 and 77, the codes Is_Held_Key takes.
bool Is_Typed_Arrow(std::uint8_t c) { return c == 'H' || c == 'P' || c == 'K' || c == 'M'; }
}  // namespace

// After a refusal `message` is either untouched or a blank hello, so the result must be tested
// before its kind.
bool Decode_Guest_Message(const std::uint8_t* bytes, std::size_t size, Guest_Message& message, std::string& error) {
  if (size == 0) return Refuse(error, "an empty message");
  if (size > Guest_Message_Most) return Refuse(error, "a message of " + std::to_string(size) + " bytes");
  // The hello case sets no kind of its own: it relies on this reset.
  message = Guest_Message{};
  const std::uint8_t* body = bytes + 1;
  switch (bytes[0]) {
    case Kind_Hello:
      if (!Sized(size, 1 + Key_Bytes + Token_Bytes, "hello", error)) return false;
      std::copy(body, body + Key_Bytes, message.key.begin());
      std::copy(body + Key_Bytes, body + Key_Bytes + Token_Bytes, message.token.begin());
      return true;
    case Kind_Key:
      if (!Sized(size, 2, "key", error)) return false;
      if (!Is_Held_Key(body[0])) return Refuse(error, "key code " + std::to_string(body[0]) + " is no arrow");
      message.kind = Guest_Message::Input;
      message.input.kind = Guest_Input::Key_Event;
      message.input.code = body[0];
      return true;
    case Kind_Typed:
      // Each length is tested before the bytes it allows are read; what is neither 2 nor 3 long
      // falls through to the last refusal.
      if (size == 2 && !Is_Typed_Character(body[0])) return Refuse(error, "typed " + Hex(body[0]) + " is no key");
      if (size == 3 && (body[0] != 0 || !Is_Typed_Arrow(body[1])))
        return Refuse(error, "typed " + Hex(body[0]) + " " + Hex(body[1]) + " is no arrow");
      if (size != 2 && size != 3) return Refuse(error, "a typed message of " + std::to_string(size) + " bytes");
      message.kind = Guest_Message::Input;
      message.input.kind = Guest_Input::Typed;
      // The length is given because an arrow begins with a zero byte, which would end a C string
      // at once.
      message.input.typed.assign(reinterpret_cast<const char*>(body), size - 1);
      return true;
    case Kind_Mouse: {
      if (!Sized(size, 6, "mouse", error)) return false;
      // Low byte first: 0x7F 0x02 is 127 + 2 * 256 = 639, the largest x let through.
      const int x = body[0] | body[1] << 8, y = body[2] | body[3] << 8;
      if (x > 639 || y > 199)
        return Refuse(error, "the mouse at " + std::to_string(x) + ", " + std::to_string(y) + " is off the picture");
      message.kind = Guest_Message::Input;
      message.input.kind = Guest_Input::Mouse;
      message.input.x = x;
      message.input.y = y;
      message.input.left = (body[4] & 1) != 0;  // the other buttons mean nothing to the game
      return true;
    }
    default: return Refuse(error, "unknown kind " + Hex(bytes[0]));
  }
}

// Judges form, order and rate only; whether the hello's key is the session's is for the caller to
// compare.
bool Guest_Checker::Check(bool binary, const std::uint8_t* bytes, std::size_t size, Clock::time_point now,
                          Guest_Message& message, std::string& error) {
  if (!binary) return Refuse(error, "a text message");
  if (!Decode_Guest_Message(bytes, size, message, error)) return false;
  if (message.kind == Guest_Message::Hello) {
    if (greeted_) return Refuse(error, "a second hello");
    greeted_ = true;
    // The allowance is counted from the hello; before it `filled_` holds no real time.
    filled_ = now;
    return true;
  }
  if (!greeted_) return Refuse(error, "input before the hello");
  // Time passed earns tokens up to a full 1000: with none left, 5 ms later there are 5, enough for
  // five inputs.
  tokens_ = std::min(Input_Rate, tokens_ + std::chrono::duration<double>(now - filled_).count() * Input_Rate);
  // Moved on even when the input is then refused, or the same stretch of time would be credited
  // twice.
  filled_ = now;
  if (tokens_ < 1) return Refuse(error, "more than 1000 input messages a second");
  tokens_ -= 1;
  return true;
}
