// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: any bytes as what a guest's page sends. Alone, as one message: a message
// taken is exactly what the page would send for the input it stands for (written back from
// it, byte for byte), and one refused says why. Cut into a stream of messages, the first byte
// of each its length and whether it is text, and the time moving on by the next: the checker
// takes a hello only first and once, and never more input than the rate allows. Built by
// run_fuzz.sh with the decoder's source alone.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/remote_decode.h"

namespace {
void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// The page's bytes for a message, as docs/remote.md has them.
std::string Written(const Guest_Message& m) {
  std::string out;
  if (m.kind == Guest_Message::Hello) {
    out = "\x01";
    out.append(m.key.begin(), m.key.end());
    out.append(m.token.begin(), m.token.end());
    return out;
  }
  const Guest_Input& in = m.input;
  switch (in.kind) {
    case Guest_Input::Key_Event: return std::string{'\x02', static_cast<char>(in.code)};
    case Guest_Input::Typed: return "\x03" + in.typed;
    case Guest_Input::Mouse:
      return std::string{'\x04',
                         static_cast<char>(in.x & 0xFF),
                         static_cast<char>(in.x >> 8),
                         static_cast<char>(in.y & 0xFF),
                         static_cast<char>(in.y >> 8),
                         static_cast<char>(in.left)};
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Guest_Message message;
  std::string error;
  if (Decode_Guest_Message(data, size, message, error)) {
    std::string again = Written(message);
    const std::string sent(reinterpret_cast<const char*>(data), size);
    if (message.kind == Guest_Message::Input && message.input.kind == Guest_Input::Mouse)
      again[5] = static_cast<char>((sent[5] & ~1) | again[5]);  // the buttons the game does not read
    Check(again == sent, "a message taken is the page's own for what it means");
    Check(message.input.x >= 0 && message.input.x <= 639 && message.input.y >= 0 && message.input.y <= 199,
          "the mouse on the picture");
  } else {
    Check(!error.empty(), "a refusal says why");
  }

  Guest_Checker checker;
  Guest_Checker::Clock::time_point now{};
  int hellos = 0;
  double allowed = Guest_Checker::Input_Rate, inputs = 0;
  for (std::size_t at = 0; at + 2 <= size;) {
    const std::size_t length = data[at] & 0x7F;
    const bool binary = !(data[at] & 0x80);
    now += std::chrono::microseconds(data[at + 1] * 50);
    allowed += data[at + 1] * 50 / 1e6 * Guest_Checker::Input_Rate;
    at += 2;
    const std::size_t take = std::min(length, size - at);
    const bool was_greeted = checker.Greeted();
    if (!checker.Check(binary, data + at, take, now, message, error)) {
      Check(!error.empty(), "a refusal says why");
      break;  // the connection is closed
    }
    Check(binary, "only binary messages");
    if (message.kind == Guest_Message::Hello) {
      Check(!was_greeted && ++hellos == 1, "one hello, the first message");
    } else {
      Check(was_greeted, "no input before the hello");
      Check(++inputs <= allowed + 1e-6, "no more input than the rate");
    }
    at += take;
  }
  return 0;
}
