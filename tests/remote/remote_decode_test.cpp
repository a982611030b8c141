// SPDX-License-Identifier: GPL-2.0-or-later
// The check of what a page sends, alone: each message by its kind, length and values, and a
// connection's order (hello first and once) and rate (1 000 input messages a second).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/remote_decode.h"

namespace {
using Clock = Guest_Checker::Clock;

// Takes ints so that a row can hold values past 127, such as 80 + 128; the cast keeps each one's
// low eight bits. Zero bytes are kept as well.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

bool Decode(const std::string& bytes, Guest_Message& message, std::string& error) {
  return Decode_Guest_Message(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), message, error);
}

// The mouse rows carry x and y low byte first: 0x7F, 2 is 127 + 2 * 256 = 639, and 199, 0 is 199.
// These are the largest values taken.
TEST(GuestMessages, EachKindIsTakenOnlyAtItsLengthWithItsValues) {
  const struct {
    std::string bytes;
    Guest_Input::Kind kind;
    int code, x, y;
    bool left;
    // An extended key is typed as two characters, the first of them zero, so its row gives the
    // string's length; a plain literal would end at the zero.
    std::string typed;
  } good[] = {
      {Bytes({2, 72}), Guest_Input::Key_Event, 72, 0, 0, false, ""},
      {Bytes({2, 80 + 128}), Guest_Input::Key_Event, 208, 0, 0, false, ""},
      {Bytes({2, 75}), Guest_Input::Key_Event, 75, 0, 0, false, ""},
      {Bytes({2, 77 + 128}), Guest_Input::Key_Event, 205, 0, 0, false, ""},
      {Bytes({3, ' '}), Guest_Input::Typed, 0, 0, 0, false, " "},
      {Bytes({3, '~'}), Guest_Input::Typed, 0, 0, 0, false, "~"},
      {Bytes({3, 0x0D}), Guest_Input::Typed, 0, 0, 0, false, "\r"},
      {Bytes({3, 0x08}), Guest_Input::Typed, 0, 0, 0, false, "\b"},
      {Bytes({3, 0x1B}), Guest_Input::Typed, 0, 0, 0, false, "\x1B"},
      {Bytes({3, 0, 'M'}), Guest_Input::Typed, 0, 0, 0, false, std::string("\0M", 2)},
      {Bytes({4, 0x7F, 2, 199, 0, 1}), Guest_Input::Mouse, 0, 639, 199, true, ""},
      {Bytes({4, 0, 0, 0, 0, 6}), Guest_Input::Mouse, 0, 0, 0, false, ""},  // only the left button counts
  };
  for (const auto& row : good) {
    SCOPED_TRACE(::testing::PrintToString(row.bytes));
    Guest_Message message;
    std::string error;
    ASSERT_TRUE(Decode(row.bytes, message, error)) << error;
    EXPECT_EQ(message.kind, Guest_Message::Input);
    EXPECT_EQ(message.input.kind, row.kind);
    EXPECT_EQ(message.input.code, row.code);
    EXPECT_EQ(message.input.typed, row.typed);
    // The place and button are compared for mouse rows alone.
    if (row.kind == Guest_Input::Mouse) {
      EXPECT_EQ(std::vector<int>({message.input.x, message.input.y, message.input.left}),
                std::vector<int>({row.x, row.y, row.left}));
    }
  }
  // Many rows sit one step past a limit: 0x1F and 0x7F lie either side of the printable
  // characters, 0x80, 2 is x = 640, 200 is one row too far, and 0, 1 makes y = 256 through its
  // high byte. The hellos carry 31 and 33 bytes where 32 are wanted.
  const std::string bad[] = {
      "",
      Bytes({0}),
      Bytes({5, 1}),
      Bytes({0x81, 1, 0}),
      Bytes({2}),
      Bytes({2, 72, 72}),
      Bytes({2, 73}),
      Bytes({2, 0}),
      Bytes({2, 1}),  // Esc is typed, never held
      Bytes({3}),
      Bytes({3, 0x1F}),
      Bytes({3, 0x7F}),
      Bytes({3, 0x80}),
      Bytes({3, 0}),
      Bytes({3, 'a', 'b'}),
      Bytes({3, 0, 'Q'}),
      Bytes({3, 0, 'H', 0}),
      Bytes({4, 0, 0, 0, 0}),
      Bytes({4, 0, 0, 0, 0, 0, 0}),
      Bytes({4, 0x80, 2, 0, 0, 0}),
      Bytes({4, 0, 0, 200, 0, 0}),
      Bytes({4, 0, 0, 0, 1, 0}),
      std::string(1, '\x01') + std::string(31, 'k'),
      std::string(1, '\x01') + std::string(33, 'k'),
      std::string(1, '\x02') + std::string(4096, 'k'),
  };
  // A refusal must also say why, so an empty error fails the row.
  for (const std::string& bytes : bad) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    Guest_Message message;
    std::string error;
    EXPECT_FALSE(Decode(bytes, message, error));
    EXPECT_FALSE(error.empty());
  }
  // A hello is 33 bytes: the kind, 16 of key, 16 of token. Different letters fill the two halves,
  // so swapping them would show.
  Guest_Message hello;
  std::string error;
  const std::string key(16, 'k'), token(16, 't');
  ASSERT_TRUE(Decode("\x01" + key + token, hello, error));
  EXPECT_EQ(hello.kind, Guest_Message::Hello);
  EXPECT_EQ(std::string(hello.key.begin(), hello.key.end()), key);
  EXPECT_EQ(std::string(hello.token.begin(), hello.token.end()), token);
}

TEST(GuestMessages, AConnectionSaysHelloFirstAndOnceAndKeepsToTheRate) {
  const std::string hello = "\x01" + std::string(32, 'h'), key = Bytes({2, 72});
  // The time is handed in with each message, so the test sets the pace itself and never sleeps.
  auto check = [](Guest_Checker& c, const std::string& m, Clock::time_point at, bool binary = true) {
    Guest_Message message;
    std::string error;
    return c.Check(binary, reinterpret_cast<const std::uint8_t*>(m.data()), m.size(), at, message, error);
  };
  const Clock::time_point t0{};
  {
    // A valid key message is refused when no hello came before it.
    Guest_Checker c;
    EXPECT_FALSE(check(c, key, t0));
  }
  {
    // The right bytes are still refused when they come as text, not binary.
    Guest_Checker c;
    EXPECT_FALSE(check(c, hello, t0, false));
  }
  Guest_Checker c;
  ASSERT_TRUE(check(c, hello, t0));
  EXPECT_TRUE(c.Greeted());
  // The same hello that was just taken is refused the second time.
  EXPECT_FALSE(check(c, hello, t0));
  // A burst of a second's worth at once, then one a millisecond for ever, but never more.
  Guest_Checker steady;
  ASSERT_TRUE(check(steady, hello, t0));
  // The hello does not use up the allowance: a full 1000 keys still pass at the same instant.
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(check(steady, key, t0)) << i;
  // The allowance must come back bit by bit. At 1 ms the checker has already taken 1001 keys
  // within a second, so a strict count over the last second would fail here.
  for (int i = 1; i <= 3000; ++i) ASSERT_TRUE(check(steady, key, t0 + std::chrono::milliseconds(i))) << i;
  // By 3000 ms, 1000 + 3000 keys have been taken and nothing is left over, so one more in that
  // same millisecond is refused.
  EXPECT_FALSE(check(steady, key, t0 + std::chrono::milliseconds(3000)));
}
}  // namespace
