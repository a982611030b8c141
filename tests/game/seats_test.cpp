// SPDX-License-Identifier: GPL-2.0-or-later
// Guests' seats, end to end on the headless runner: the script plays the guests as their pages
// would (guest N join, seat N key ...), with no network.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {
const std::string To_New_Tournament = "key Enter\nkey Enter\nkey Enter\n";
const std::string Start_Game = Keys("Down", 5) + "key Enter\n";

std::string Guest_Keys(const std::string& name, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "seat 1 key " + name + "\n";
  return out;
}

bool Traced(const Game_Run& run, const std::string& line) {
  return run.Read("trace.txt").find(line + "\n") != std::string::npos;
}
}  // namespace

// A guest seated on the name-entry screen types its name, shops and aims in its own turns; the
// host's keys do nothing there, and the guest's do nothing in the host's.
TEST(Seats, AGuestPlaysItsOwnSeatAndOnlyItsOwn) {
  const std::string script = "guest 1 join\n" + To_New_Tournament + Start_Game +
                             "type AL\nkey Enter\n"
                             "state before_seat.txt\nkey Right\nstate seated.txt\n"
                             "key q\nseat 1 key Right\nseat 1 type BO\nseat 1 key Enter\n"
                             // AL's shop: the guest's key is dropped; then BO's: the host's is.
                             "seat 1 key Right\nkey Enter\nkey Right\nseat 1 key Right\nseat 1 key Enter\n"
                             // AL's turn: the guest's hold is dropped; then BO's: the host's is.
                             "seat 1 hold Up 5\nhold Up 4\nkey Space\n"
                             "hold Up 6\nseat 1 hold Up 3\nstate aim.txt\nkey Esc\nquit\n";
  const Game_Run run = Run_Game(script);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(State_Value(run.Read("before_seat.txt"), "PlayerGuest(2)"), "0");
  EXPECT_EQ(State_Value(run.Read("seated.txt"), "PlayerGuest(2)"), "1");
  const std::string aim = run.Read("aim.txt");
  EXPECT_EQ(State_Value(aim, "PlayerName(2)"), "\"BO\"");  // no "Q", and the guest's Right stepped nothing
  EXPECT_EQ(State_Value(aim, "PlayerGuest(2)"), "1");
  EXPECT_EQ(State_Value(aim, "PlayerKind(2)"), "0");
  EXPECT_EQ(State_Value(aim, "Inventory(1,1)"), "0");
  EXPECT_EQ(State_Value(aim, "Inventory(2,1)"), "1");
  EXPECT_EQ(State_Value(aim, "CurrentPlayer"), "2");
  EXPECT_EQ(State_Value(aim, "TankAngle(1)"), "20");
  EXPECT_EQ(State_Value(aim, "TankAngle(2)"), "15");
  EXPECT_TRUE(Traced(run, "seat guest 1 player 2 BO"));
  EXPECT_TRUE(Traced(run, "guest 1 input dropped"));
}

// A guest who drops keeps its seat: its wait holds the game, the title says for whom, and after
// 60 seconds (or at once with F10 from the host) a computer plays the seat until the guest is
// back, when it takes its seat again.
TEST(Seats, AnAwayGuestsSeatWaitsThenAComputerPlaysItUntilItIsBack) {
  struct Case {
    const char* name;
    std::string hand_over;  // what ends the wait
  };
  const Case cases[] = {{"sixty seconds", "idle 2900\n"}, {"F10", "key F10\nidle 400\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = "guest 1 join\n" + To_New_Tournament + Start_Game +
                               "type AL\nkey Enter\nkey Right\nseat 1 key B\nseat 1 key Enter\n"
                               "key Enter\nseat 1 key Enter\nkey Space\n"
                               // BO's turn: the guest goes.
                               "guest 1 leave\nidle 200\nstate held.txt\n" +
                               c.hand_over + "state stood_in.txt\nguest 1 join\n" +
                               "key Space\nidle 400\nstate back.txt\nkey Esc\nquit\n";
    const Game_Run run = Run_Game(script, nullptr, nullptr, 2);  // a battlefield where the shot misses
    ASSERT_EQ(run.status, 0);
    const std::string held = run.Read("held.txt"), stood_in = run.Read("stood_in.txt"), back = run.Read("back.txt");
    EXPECT_EQ(State_Value(held, "CurrentPlayer"), "2");
    EXPECT_EQ(State_Value(held, "PlayerKind(2)"), "0");
    EXPECT_TRUE(Traced(run, "waiting for GUEST 1"));
    EXPECT_EQ(State_Value(stood_in, "PlayerKind(2)"), "2");  // a GUNNER fired BO's shot
    EXPECT_EQ(State_Value(stood_in, "CurrentPlayer"), "1");
    EXPECT_EQ(State_Value(stood_in, "PlayerGuest(2)"), "1");
    EXPECT_EQ(State_Value(back, "CurrentPlayer"), "2");  // AL fired again; BO's turn is the guest's
    EXPECT_EQ(State_Value(back, "PlayerKind(2)"), "0");
  }
}

// Without guests the name entry's choices are as they always were.
TEST(Seats, WithoutGuestsTheChoicesArePersonThenTheComputers) {
  const std::string script = To_New_Tournament + Start_Game + "type AL\nkey Enter\nkey Right\nstate one.txt\n" +
                             "key Left\nkey Left\nstate person.txt\nquit\n";
  const Game_Run run = Run_Game(script);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(State_Value(run.Read("one.txt"), "PlayerKind(2)"), "1");
  EXPECT_EQ(State_Value(run.Read("person.txt"), "PlayerKind(2)"), "0");
  EXPECT_EQ(State_Value(run.Read("person.txt"), "PlayerGuest(2)"), "0");
}

// A guest's target prompt takes the guest's mouse: the time bomb falls where the guest clicked,
// whatever this PC's mouse does meanwhile.
TEST(Seats, AGuestClicksItsOwnTarget) {
  const std::string script = "guest 1 join\n" + To_New_Tournament + Start_Game +
                             "type AL\nkey Enter\nkey Right\nseat 1 type BO\nseat 1 key Enter\nkey Enter\n" +
                             Guest_Keys("Down", 15) +
                             "seat 1 key Right\nseat 1 key Enter\nkey Space\nidle 200\n"
                             "seat 1 key x\nseat 1 key Space\n"
                             "mouse 100 50\nclick\nseat 1 mouse 500 60\nseat 1 click\nidle 200\nstate dropped.txt\n"
                             "key Esc\nquit\n";
  const Game_Run run = Run_Game(script, nullptr, nullptr, 2);
  ASSERT_EQ(run.status, 0);
  const std::string dropped = run.Read("dropped.txt");
  EXPECT_EQ(State_Value(dropped, "CurrentWeapon"), "16");
  EXPECT_EQ(State_Value(dropped, "Inventory(2,16)"), "0");  // fired: the unit is spent
  EXPECT_EQ(State_Value(dropped, "ShotX"), "250");
}
