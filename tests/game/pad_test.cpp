// SPDX-License-Identifier: GPL-2.0-or-later
// A game pad, end to end on the headless runner: the script's `pad` commands play the pad as
// this PC's keyboard and mouse, on the virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"
#include "host/headless_script.h"

namespace {
std::string Pad(const std::string& button) { return "pad press " + button + "\npad release " + button + "\n"; }

std::string Value(const Game_Run& run, const std::string& file, const std::string& name) {
  return State_Value(run.Read(file), name);
}

// From the start-up log to AL's first turn, every key the keyboard's: AL buys two of weapon 10
// (a blast on its own tank), BO nothing.
const std::string To_Aiming_With_Two_Weapons = "key Enter\nkey Enter\nkey Enter\n" + Keys("Down", 5) +
                                               "key Enter\ntype AL\nkey Enter\ntype BO\nkey Enter\n" + Keys("Down", 9) +
                                               "key Right\nkey Right\nkey Enter\nkey Enter\n";
}  // namespace

// The pad alone plays a tournament of one round from the start-up log to the goodbye: held
// d-pad arrows repeat as held keys do (nine Lefts take the games from 10 to 1, fifteen Downs
// reach the time bomb in the shop), Start on an empty name draws a random one, Right and Left
// choose who plays, the shoulders step the weapons, and the time bomb is put on BO's tank with
// the right stick and A.
TEST(Pad, PlaysAWholeTournamentAlone) {
  const std::string script =
      Pad("Start") + Pad("A") + Pad("Start") + Pad("Down") + Pad("Down") + Pad("Down") +
      // 500 ms to the first repeat, then one each 90 ms: 1.2 s held is the press and eight more.
      "pad press Left\nidle 48\npad release Left\nstate games.txt\n" + Pad("Down") + Pad("Down") + Pad("Start") +
      Pad("Start") + Pad("Right") + "state computer.txt\n" + Pad("Left") + Pad("Start") +
      "state named.txt\n"
      // Fourteen repeats after the press, the last at 1.67 s.
      "pad press Down\nidle 68\npad release Down\n" +
      Pad("Right") + Pad("Start") + Pad("Start") + "state round.txt\n" + Pad("RightShoulder") + Pad("LeftShoulder") +
      "state first_weapon.txt\n" + Pad("RightShoulder") + Pad("A") +
      // The cursor from the middle to BO's tank, 93 pixels right at full tilt (240 a second).
      "pad stick right 32767 0\nidle 15\npad stick right 0 0\n" + Pad("A") +
      "idle 600\n"
      // The winner, the table, the tournament's winner; BACK TO MAIN MENU, QUIT, the goodbye.
      + Pad("A") + Pad("A") + Pad("A") + Pad("A") + "state won.txt\n" + Pad("Up") + Pad("Start") + Pad("Down") +
      Pad("Down") + Pad("Down") + Pad("Start") + Pad("Start") + "idle 200\n";
  const Game_Run run = Run_Game(script, nullptr, nullptr, 2);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Value(run, "games.txt", "NumGames"), "1");
  EXPECT_EQ(Value(run, "computer.txt", "PlayerKind(2)"), "1");
  const std::string named = run.Read("named.txt");
  EXPECT_EQ(State_Value(named, "PlayerKind(2)"), "0");
  EXPECT_EQ(State_Value(named, "PlayerName(1)"), "\"DIGBY DUGOUT\"");  // drawn from the list
  EXPECT_EQ(State_Value(named, "PlayerName(2)"), "\"GRANNY GRENADE\"");
  EXPECT_EQ(Value(run, "round.txt", "Inventory(1,16)"), "1");
  EXPECT_EQ(Value(run, "first_weapon.txt", "CurrentWeapon"), "0");
  const std::string won = run.Read("won.txt");
  const int bo = std::stoi(Value(run, "round.txt", "TankX(2)")), shot = std::stoi(State_Value(won, "ShotX"));
  EXPECT_GE(shot, bo);
  EXPECT_LE(shot, bo + 9);
  EXPECT_EQ(State_Value(won, "Inventory(1,16)"), "0");
  EXPECT_EQ(State_Value(won, "RoundRanking(1)"), "\"DIGBY DUGOUT\"");
  EXPECT_NE(run.console[13].find("Thanks for playing!"), std::string::npos) << run.console[13];
}

// Each button the game uses does what its key does: the same screen and state as the key's.
TEST(Pad, ButtonsAreTheirKeys) {
  const struct {
    std::vector<std::string> buttons, keys;
  } cases[] = {{{"A"}, {"Space"}},
               {{"B"}, {"Esc"}},
               {{"Start"}, {"Enter"}},
               {{"RightShoulder"}, {"x"}},
               {{"RightShoulder", "LeftShoulder"}, {"x", "z"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buttons.back());
    std::string pad, keys;
    for (const std::string& b : c.buttons) pad += Pad(b);
    for (const std::string& k : c.keys) keys += "key " + k + "\n";
    const std::string end = "idle 100\nstate s.txt\ndump d\nquit\n";
    const Game_Run by_pad = Run_Game(To_Aiming_With_Two_Weapons + pad + end);
    const Game_Run by_keys = Run_Game(To_Aiming_With_Two_Weapons + keys + end);
    ASSERT_EQ(by_pad.status, 0);
    ASSERT_EQ(by_keys.status, 0);
    EXPECT_EQ(by_pad.Read("s.txt"), by_keys.Read("s.txt"));
    EXPECT_TRUE(by_pad.Read("d") == by_keys.Read("d"));
  }
}

// In the aiming loop: the left stick is the arrows past a third of its travel, held as long as
// the d-pad's, two at once when held aslant; the buttons the game has no key for change nothing.
TEST(Pad, TheLeftStickIsTheArrowsPastItsDeadZoneAndOtherButtonsAreNothing) {
  std::string others;
  for (const char* b : {"X", "Y", "Back", "Guide", "LeftStick", "RightStick"}) others += Pad(b);
  const std::string script = Keys_To_Round + "state start.txt\n" + others + "state others.txt\n" +
                             "pad stick left 10000 -10000\nidle 20\npad stick left 0 0\nstate inside.txt\n"
                             "pad stick left 0 -12000\nidle 20\npad stick left 0 0\nstate stick.txt\n"
                             "pad press Up\nidle 20\npad release Up\nstate dpad.txt\n"
                             "pad stick left 20000 3000\nidle 20\npad stick left 0 0\nstate power.txt\n"
                             "pad stick left -20000 20000\nidle 20\npad stick left 0 0\nstate aslant.txt\nquit\n";
  const Game_Run run = Run_Game(script);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.Read("others.txt"), run.Read("start.txt"));
  const int angle = std::stoi(Value(run, "start.txt", "TankAngle(1)"));
  const int power = std::stoi(Value(run, "start.txt", "TankPower(1)"));
  EXPECT_EQ(Value(run, "inside.txt", "TankAngle(1)"), std::to_string(angle));
  // Half a second held: ten passes of the aiming loop, five degrees or two points each.
  EXPECT_EQ(Value(run, "stick.txt", "TankAngle(1)"), std::to_string(angle + 50));
  EXPECT_EQ(Value(run, "dpad.txt", "TankAngle(1)"), std::to_string(angle + 100));
  EXPECT_EQ(Value(run, "power.txt", "TankAngle(1)"), std::to_string(angle + 100));
  EXPECT_NEAR(std::stoi(Value(run, "power.txt", "TankPower(1)")), power + 20, 2);
  // Held aslant, both arrows: down and less power at once (the second a poll after the first).
  EXPECT_NEAR(std::stoi(Value(run, "aslant.txt", "TankAngle(1)")), angle + 50, 10);
  EXPECT_NEAR(std::stoi(Value(run, "aslant.txt", "TankPower(1)")), power, 2);
}

// While the cursor shows, the left stick moves it too, and a slight push moves it slowly enough
// to put it on a pixel: a second of it moves the time bomb's column by a pixel or a few.
TEST(Pad, ASlightPushPlacesTheCursorToAPixel) {
  const std::string script = "key Enter\nkey Enter\nkey Enter\n" + Keys("Down", 5) +
                             "key Enter\ntype AL\nkey Enter\ntype BO\nkey Enter\n" + Keys("Down", 15) +
                             "key Right\nkey Enter\nkey Enter\nkey x\nkey Space\n"
                             "pad stick left 11000 0\nidle 40\npad stick left 0 0\n" +
                             Pad("A") + "idle 10\nstate placed.txt\nquit\n";
  const Game_Run run = Run_Game(script);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Value(run, "placed.txt", "Inventory(1,16)"), "0");           // the time bomb went
  const int moved = std::stoi(Value(run, "placed.txt", "ShotX")) - 160;  // from the middle
  EXPECT_GE(moved, 1);
  EXPECT_LE(moved, 4);
}

TEST(PadScript, RefusesWhatNoPadHas) {
  std::vector<Script_Command> c;
  std::string error;
  ASSERT_TRUE(Parse_Script("pad press A\npad release RightShoulder\npad stick right -32768 32767\n", c, error))
      << error;
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[2].kind, Script_Command::Pad_Stick);
  EXPECT_EQ(c[2].a, -32768);
  for (const char* bad : {"pad press Q\n", "pad hold A\n", "pad stick middle 0 0\n", "pad stick left 32768 0\n",
                          "pad stick left 0\n", "seat 1 pad press A\n"})
    EXPECT_FALSE(Parse_Script(bad, c, error)) << bad;
}

// The pad is this PC's, as its keyboard is: in a guest's turn it aims and fires nothing; in this
// PC's player's turn it plays.
TEST(Pad, AGuestsTurnStaysTheGuests) {
  const std::string script =
      "guest 1 join\nkey Enter\nkey Enter\nkey Enter\n" + Keys("Down", 5) +
      "key Enter\ntype AL\nkey Enter\nkey Right\nseat 1 type BO\nseat 1 key Enter\nkey Enter\nseat 1 key Enter\n"
      "key Space\nidle 200\nstate guest_turn.txt\n"
      "pad press Up\nidle 20\npad release Up\n" +
      Pad("A") + "idle 200\nstate after_pad.txt\nseat 1 key Space\nidle 200\nstate own_turn.txt\n" +
      "pad press Up\nidle 20\npad release Up\nstate aimed.txt\nquit\n";
  const Game_Run run = Run_Game(script, nullptr, nullptr, 2);  // a battlefield where the shots miss
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Value(run, "guest_turn.txt", "CurrentPlayer"), "2");
  EXPECT_EQ(run.Read("after_pad.txt"), run.Read("guest_turn.txt"));
  EXPECT_EQ(Value(run, "own_turn.txt", "CurrentPlayer"), "1");
  const int angle = std::stoi(Value(run, "own_turn.txt", "TankAngle(1)"));
  // Half a second held: nine or ten passes of the aiming loop, as the hold meets its pace.
  EXPECT_NEAR(std::stoi(Value(run, "aimed.txt", "TankAngle(1)")), angle + 50, 5);
}
