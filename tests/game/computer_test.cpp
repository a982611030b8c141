// SPDX-License-Identifier: GPL-2.0-or-later
// Computer players, end to end: chosen on the name-entry screen, playing their turns through
// the round loop's keys and the target prompt's mouse, shopping, and the tournaments they
// play alone or with people.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/planner.h"
#include "battlefield/status_bar.h"
#include "core/state.h"
#include "field.h"
#include "flow/round.h"
#include "harness.h"
#include "host/host.h"
#include "run_body.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "seats/seats.h"

namespace {
const std::string To_New_Tournament = "key Enter\nkey Enter\nkey Enter\n";
const std::string Start_Game = Keys("Down", 5) + "key Enter\n";

void Make_Config_Dir(const std::string& dir) { std::filesystem::create_directories(dir + "/DATA/CONFIG"); }

// True when rows y..y+6 of the middle of a frame hold exactly the text, centred, in its colour
// on the panel's face.
bool Shows(const std::vector<std::uint8_t>& frame, const std::string& text, int y, int colour) {
  std::memset(Host_Frame(), Colour_Panel_Face, 64000);
  Draw_Text_Centred(text, y, colour);  // the run's font is still loaded
  for (int row = y; row <= y + 6; ++row)
    for (int x = 55; x < 265; ++x)
      if (frame[static_cast<std::size_t>(row * 320 + x)] != Host_Frame()[row * 320 + x]) return false;
  return true;
}

// The frame of a `dump` file the run wrote (all sky when it wrote none).
std::vector<std::uint8_t> Frame_Of(const Game_Run& run, const std::string& name) {
  std::vector<std::uint8_t> frame = field::Dumped_Frame(run, name);
  frame.resize(64000, Colour_Sky);
  return frame;
}

// Player p of the flat field becomes a computer of a level, its turn not yet begun.
void Make_Computer(int p, int level) {
  Reset_Seat(p);
  PlayerKind(p) = static_cast<Integer>(level);
}

// The plan the current player (a computer) makes at the start of its turn, seen from outside:
// the turn's start drawn as the round draws it, then taken back.
Turn_Plan Plan_As_The_Turn_Starts() {
  CurrentWeapon = 0;
  Draw_Status_Bar();
  Draw_Aim();
  const Turn_Plan plan = Plan_Turn();
  Erase_Aim(CurrentPlayer);
  return plan;
}

// One `state` file a pass of the aiming loop (each pass waits two delay units).
std::string Sample_Passes(int passes) {
  std::string s;
  for (int i = 0; i < passes; ++i) s += "idle 2\nstate pass" + std::to_string(i) + ".txt\n";
  return s;
}
}  // namespace

TEST(Computer, LeftAndRightStepTheKindOnTheNameEntryScreenWithoutWrapping) {
  const Game_Run run = Run_Game(To_New_Tournament + Start_Game + "dump person.bin\nkey Right\ndump rookie.bin\n" +
                                Keys("Right", 5) + "dump strongest.bin\nkey Left\ntype AL\nkey Left\nkey Enter\n" +
                                "key Left\nkey Enter\nstate kinds.txt\nquit\n");
  ASSERT_EQ(run.status, 0);
  auto frame = [&](const char* name) { return Frame_Of(run, name); };
  EXPECT_TRUE(Shows(frame("person.bin"), "PERSON >", 95, Colour_Text));
  EXPECT_TRUE(Shows(frame("rookie.bin"), "< COMPUTER: ROOKIE >", 95, Colour_Text));
  EXPECT_TRUE(Shows(frame("strongest.bin"), "< COMPUTER: ACE", 95, Colour_Text));
  EXPECT_TRUE(Shows(frame("strongest.bin"), "PLAYER 1 ENTER YOUR NAME:", 65, Colour_Text));
  const std::string kinds = run.Read("kinds.txt");
  // Six Rights stop at the strongest, two Lefts (one typed between the letters) step down
  // twice; the second player's screen starts at a person, where Left changes nothing.
  EXPECT_EQ(State_Value(kinds, "PlayerKind(1)"), "2");
  EXPECT_EQ(State_Value(kinds, "PlayerName(1)"), "\"AL\"");
  EXPECT_EQ(State_Value(kinds, "PlayerKind(2)"), "0");
  EXPECT_NE(State_Value(kinds, "PlayerName(2)"), "\"\"");  // an empty name drew a random one
}

TEST(Computer, ATurnMovesTheAimAtThePaceOfHeldKeysAndTheShellLandsWhereThePlanSaid) {
  Turn_Plan planned;
  const Game_Run run = Run_Body(
      [&] {
        field::Flat(2);
        field::Place(2, 200, 140);
        Wind = 4;
        Make_Computer(1, Computer_Levels);
        CurrentPlayer = 1;
        planned = Plan_As_The_Turn_Starts();
        Play_Round();
      },
      Sample_Passes(160) + "idle 400\nstate taunt.txt\nkey Space\nkey Space\nkey Space\n");
  ASSERT_EQ(run.status, 0);
  ASSERT_TRUE(planned.flies);
  EXPECT_TRUE(planned.expects_kill);
  EXPECT_EQ(planned.target, 2);
  // The barrel and the power move a key's step a pass at most, from where the turn starts to
  // the plan, and stay there; nothing moves while it looks at the field, and the power waits
  // until the barrel is where it goes, as with one pair of arrow keys.
  int angle = 0, power = 10, passes_moving = 0, first_move = -1;
  for (int i = 0; i < 160; ++i) {
    const std::string s = run.Read("pass" + std::to_string(i) + ".txt");
    if (s.empty() || State_Value(s, "CurrentPlayer") != "1" || State_Value(s, "TankModel(2)") == "-1") break;
    const int a = std::stoi(State_Value(s, "TankAngle(1)")), p = std::stoi(State_Value(s, "TankPower(1)"));
    EXPECT_LE(std::abs(a - angle), 5) << "pass " << i;
    EXPECT_LE(std::abs(p - power), 2) << "pass " << i;
    if (p != power) {
      EXPECT_EQ(a, planned.angle) << "pass " << i << ": the power moved before the barrel was there";
    }
    if ((a != angle || p != power) && first_move < 0) first_move = i;
    passes_moving += a != angle || p != power;
    angle = a;
    power = p;
  }
  EXPECT_GE(first_move, 10) << "a moment's look first";
  EXPECT_EQ(angle, planned.angle);
  EXPECT_EQ(power, planned.power);
  EXPECT_GE(passes_moving, planned.angle / 5 + std::abs(planned.power - 10) / 2);
  // The shot flew as tried: it ended where the plan said and destroyed the enemy.
  const std::string end = run.Read("final-state.txt");
  EXPECT_EQ(State_Value(end, "ShotX"), std::to_string(planned.impact_x));
  EXPECT_EQ(State_Value(end, "ShotY"), std::to_string(planned.impact_y));
  EXPECT_EQ(State_Value(end, "TankModel(2)"), "-1");
  EXPECT_EQ(State_Value(end, "RoundRanking(1)"), "\"P1\"");
  // With a person in the game the taunt waits for a key, however long: ten seconds on, the
  // round's winner is not named yet.
  EXPECT_EQ(State_Value(run.Read("taunt.txt"), "RoundRanking(1)"), "\"\"");
  EXPECT_EQ(State_Value(run.Read("taunt.txt"), "WinnerName"), "\"P1\"");
}

TEST(Computer, AWeakerLevelTurnsPastItsAimNowAndThenAndComesBack) {
  // A rookie's first turn on the flat field, for several seeds: the barrel and the power each
  // move one way, or past the value they end at and back, never more; the barrel is done
  // before the power moves; some turns go past, and every shot leaves at the values it moved to.
  int overshoots = 0;
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    const Game_Run run = Run_Body(
        [&] {
          field::Flat(2, seed);
          field::Place(2, 200, 140);
          Make_Computer(1, 1);
          CurrentPlayer = 1;
          Play_Round();
        },
        Sample_Passes(260) + "key Esc\n");
    ASSERT_EQ(run.status, 0) << seed;
    std::vector<int> angles{0}, powers{10};
    bool power_began = false, fired = false;
    for (int i = 0; i < 260; ++i) {
      const std::string s = run.Read("pass" + std::to_string(i) + ".txt");
      if (s.empty() || State_Value(s, "CurrentPlayer") != "1" || State_Value(s, "ShotX") != "0") {
        fired = true;
        break;
      }
      const int a = std::stoi(State_Value(s, "TankAngle(1)")), p = std::stoi(State_Value(s, "TankPower(1)"));
      if (p != powers.back()) power_began = true;
      if (a != angles.back()) {
        EXPECT_FALSE(power_began) << seed << ": the barrel moved after the power";
      }
      angles.push_back(a);
      powers.push_back(p);
    }
    ASSERT_TRUE(fired) << seed;
    for (const std::vector<int>* v : {&angles, &powers}) {
      int turns = 0;  // changes of direction
      for (std::size_t i = 2, last = 0; i < v->size(); ++i) {
        const int step = (*v)[i] - (*v)[i - 1];
        if (step == 0) continue;
        if (last != 0 && (step > 0) != ((*v)[last] - (*v)[last - 1] > 0)) ++turns;
        last = i;
      }
      EXPECT_LE(turns, 1) << seed;
      overshoots += turns;
    }
  }
  EXPECT_GT(overshoots, 0);
}

TEST(Computer, ATurnTakesOneAndAHalfToFourSecondsTheWeakerLevelTheLonger) {
  // Each level's first turn on the flat field, for several seeds, from the round's start to
  // the shell leaving: a state every 4 delay units (0.1 s) of the headless runner's clock.
  // Every turn takes 1.5-4 s, and a weaker level's quickest is no quicker than the slowest of
  // the level above it: the look fills what the keys leave of its turn.
  constexpr int Samples = 200, Units = 4;
  std::string script;
  for (int i = 0; i < Samples; ++i)
    script += "idle " + std::to_string(Units) + "\nstate at" + std::to_string(i) + ".txt\n";
  double quickest_weaker = 1e9;  // the quickest turn of the level below
  for (int level = 1; level <= Computer_Levels; ++level) {
    std::vector<double> seconds;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      const Game_Run run = Run_Body(
          [&] {
            field::Flat(2, seed);
            field::Place(2, 200, 140);
            Make_Computer(1, level);
            CurrentPlayer = 1;
            Play_Round();
          },
          script + "key Esc\n");
      ASSERT_EQ(run.status, 0) << level << " " << seed;
      int i = 0;
      for (; i < Samples; ++i) {
        const std::string s = run.Read("at" + std::to_string(i) + ".txt");
        if (s.empty() || State_Value(s, "CurrentPlayer") != "1" || State_Value(s, "ShotX") != "0") break;
      }
      ASSERT_LT(i, Samples) << level << " " << seed << ": no shot";
      seconds.push_back(i * Units * Host_Delay_Unit_Seconds);
    }
    std::sort(seconds.begin(), seconds.end());
    EXPECT_GE(seconds.front(), 1.5) << "level " << level;
    EXPECT_LE(seconds.back(), 4.0) << "level " << level;
    EXPECT_LE(seconds.back(), quickest_weaker) << "level " << level << ": a stronger level never turns slower";
    quickest_weaker = seconds.front();
  }
}

TEST(Computer, ATimeBombIsAimedWithTheCursorAndClickedThroughThePrompt) {
  // The enemy sits in a hollow bunker of land: no shell reaches its hit box, but a bomb resting
  // on the roof blasts through.
  Turn_Plan planned;
  int mouse_x = -1;
  const Game_Run run = Run_Body(
      [&] {
        field::Flat(2);
        Fill_Box(191, 125, 218, 149, Colour_Land);
        Fill_Box(196, 130, 213, 149, Colour_Sky);
        field::Place(2, 200, 140);
        WeaponCount = 19;
        Inventory(1, 16) = 1;
        Make_Computer(1, Computer_Levels);
        CurrentPlayer = 1;
        planned = Plan_As_The_Turn_Starts();
        Play_Round();
        mouse_x = Host_Mouse_X();
      },
      "idle 3000\nstate bomb.txt\nkey Space\nkey Space\nkey Space\nkey Esc\n");
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(planned.weapon, 16);
  EXPECT_TRUE(planned.expects_kill);
  EXPECT_GE(planned.click_x, 200);
  EXPECT_LE(planned.click_x, 209);
  const std::string bomb = run.Read("bomb.txt");
  EXPECT_EQ(State_Value(bomb, "Inventory(1,16)"), "0");
  EXPECT_EQ(State_Value(bomb, "ChosenWeapon(1)"), "16");  // chosen with X, as a person would
  EXPECT_EQ(mouse_x, 2 * planned.click_x);                // the hand's cursor went to the column it clicked
  EXPECT_EQ(State_Value(bomb, "TankModel(2)"), "-1");
  EXPECT_EQ(State_Value(bomb, "ShotX"), std::to_string(planned.click_x));
}

TEST(Computer, ABuriedComputerDigsTeleportsOrFiresAnyway) {
  const struct {
    const char* what;
    int weapon;  // what it holds, 0 for nothing
  } cases[] = {{"a digger", 18}, {"a teleport", 12}, {"a guided teleport", 13}, {"nothing", 0}};
  for (const auto& c : cases) {
    const Game_Run run = Run_Body(
        [&] {
          field::Flat(2);
          field::Place(2, 200, 140);
          Fill_Box(0, 125, 60, 149, Colour_Land);  // fifteen rows of dirt over player 1
          Draw_Tank(1);
          WeaponCount = 19;
          if (c.weapon > 0) Inventory(1, c.weapon) = 1;
          Make_Computer(1, Computer_Levels);
          Play_Round();
        },
        "idle 2000\nstate after.txt\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << c.what;
    const std::string after = run.Read("after.txt");
    EXPECT_EQ(State_Value(after, "CurrentPlayer"), "2") << c.what << ": the turn ended";
    EXPECT_EQ(State_Value(after, "TankModel(1)"), "1") << c.what;
    if (c.weapon > 0) {
      EXPECT_EQ(State_Value(after, "Inventory(1," + std::to_string(c.weapon) + ")"), "0") << c.what;
    }
    const int x = std::stoi(State_Value(after, "TankX(1)"));
    if (c.weapon == 12 || c.weapon == 13) {
      EXPECT_NE(x, 20) << c.what << ": the tank moved";
    }
    if (c.weapon == 18) {
      EXPECT_EQ(run.Pixel(24, 132), Colour_Sky) << c.what << ": the land over it is open";
    }
    if (c.weapon == 0) {
      EXPECT_EQ(State_Value(after, "ChosenWeapon(1)"), "0") << c.what << ": it fired its cannon";
    }
  }
}

TEST(Computer, AComputerShopsInSightAndWithinItsCash) {
  // Player 1 is the strongest computer, player 2 a person who leaves the shop at once; the
  // computer's visit comes first. INITIAL CASH is stepped down with Left before the start.
  struct Case {
    int cash_steps;  // Left presses on INITIAL CASH, 250 each
    long cash;
  };
  for (const Case& c : {Case{0, 2500}, Case{6, 1000}, Case{10, 0}}) {
    const std::string script = To_New_Tournament + "key Down\nkey Down\n" + Keys("Left", c.cash_steps) +
                               Keys("Down", 3) + "key Enter\n" + Keys("Right", Computer_Levels) +
                               "key Enter\nkey Enter\n" +
                               "idle 30\ndump visit.bin\nidle 300\nstate shop.txt\nkey Enter\nquit\n";
    const Game_Run run = Run_Game(script);
    ASSERT_EQ(run.status, 0) << c.cash;
    const std::string shop = run.Read("shop.txt");
    ASSERT_EQ(State_Value(shop, "InitialCash"), std::to_string(c.cash));
    long spent = 0;
    int units = 0;
    for (int w = 1; w <= 19; ++w) {
      const int n = std::stoi(State_Value(shop, "Inventory(1," + std::to_string(w) + ")"));
      spent += n * std::stol(State_Value(shop, "WeaponPrice(" + std::to_string(w) + ")"));
      units += n;
    }
    const long left = std::stol(State_Value(shop, "Cash(1)"));
    EXPECT_EQ(left, c.cash - spent) << c.cash;
    EXPECT_GE(left, 0) << c.cash;
    if (c.cash >= 1000) {
      EXPECT_GT(units, 0) << c.cash << ": it bought something";
    } else {
      EXPECT_EQ(units, 0) << c.cash;
    }
    // While it shops, the shop shows its name and its cursor.
    const std::vector<std::uint8_t> visit = Frame_Of(run, "visit.bin");
    EXPECT_TRUE(Shows(visit, "YE OL' WEAPON SHOPPE", 20, Colour_Title));
    const auto rows_end = visit.begin() + 160 * 320;
    EXPECT_NE(std::find(visit.begin() + 50 * 320, rows_end, Colour_Highlight), rows_end);
  }
}

TEST(Computer, EscLeavesTheRoundDuringAComputersTurn) {
  // Player 1, a computer, is thinking over its first turn when Esc is pressed.
  const Game_Run run =
      Run_Game(To_New_Tournament + Start_Game + Keys("Right", 3) + "key Enter\nkey Enter\n" +
               "idle 300\nkey Enter\nidle 6\nstate turn.txt\nkey Esc\nstate left.txt\n" + "dump menu.bin\nquit\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(State_Value(run.Read("turn.txt"), "CurrentPlayer"), "1");
  const std::string left = run.Read("left.txt");
  EXPECT_EQ(State_Value(left, "QuitFlag"), "0");  // the tournament was left, as after a person's Esc
  EXPECT_EQ(State_Value(left, "ShotX"), "0");     // nothing was fired
  EXPECT_TRUE(Shows(Frame_Of(run, "menu.bin"), "START GAME", 115, Colour_Highlight));
}

TEST(Computer, TheOptionsLineChangesNothingInTheSettingsRecord) {
  // Left and Right on line 9 redraw it, then BACK TO MAIN MENU saves: the same 36 bytes as
  // leaving the screen untouched.
  const std::string to_options = "key Enter\nkey Enter\nkey Down\nkey Enter\n";
  const Game_Run touched = Run_Game(
      to_options + Keys("Down", 8) + "key Left\nkey Right\nkey Left\ndump line.bin\n" + "key Down\nkey Enter\nquit\n",
      nullptr, Make_Config_Dir);
  ASSERT_EQ(touched.status, 0);
  const std::string saved = touched.Read("DATA/CONFIG/ORDNAX.CFG");  // each run has the test's directory
  EXPECT_TRUE(Shows(Frame_Of(touched, "line.bin"), "COMPUTER AI: WHEN NAMING", 110, 25));
  const Game_Run untouched = Run_Game(to_options + Keys("Down", 9) + "key Enter\nquit\n", nullptr, Make_Config_Dir);
  ASSERT_EQ(untouched.status, 0);
  ASSERT_EQ(saved.size(), 36u);
  EXPECT_EQ(saved, untouched.Read("DATA/CONFIG/ORDNAX.CFG"));
}

TEST(Computer, AnAllComputerTournamentPlaysToItsWinnerAndTheMainMenuTheSameEveryTime) {
  // GAMES from 10 down to 2, START GAME; the strongest and the weakest; nobody touches a key
  // until the tournament is over, then BACK TO MAIN MENU.
  const std::string script = To_New_Tournament + Keys("Down", 3) + Keys("Left", 8) + "key Down\nkey Down\nkey Enter\n" +
                             Keys("Right", Computer_Levels) + "key Enter\nkey Right\nkey Enter\n" +
                             "idle 100000\nstate end.txt\nkey Up\nkey Enter\ndump menu.bin\nquit\n";
  const Game_Run first = Run_Game(script, nullptr, Make_Config_Dir, 5);
  ASSERT_EQ(first.status, 0);
  const std::string end = first.Read("end.txt"), trace = first.Read("trace.txt");
  EXPECT_EQ(State_Value(end, "GameNumber"), "3");  // both rounds played to their end
  EXPECT_EQ(State_Value(end, "PlayerKind(1)"), std::to_string(Computer_Levels));
  EXPECT_EQ(State_Value(end, "PlayerKind(2)"), "1");
  const std::string winner = State_Value(end, "RankName(1)");
  EXPECT_TRUE(winner == State_Value(end, "PlayerName(1)") || winner == State_Value(end, "PlayerName(2)")) << winner;
  // The winner's cash tops the table: two rounds paid (and what it spent in the shops).
  EXPECT_GE(std::stol(State_Value(end, "RankCash(1)")), std::stol(State_Value(end, "RankCash(2)")));
  EXPECT_TRUE(Shows(Frame_Of(first, "menu.bin"), "NEW TOURNAMENT", 65, Colour_Highlight));
  // The window may fast-forward it from the first shop to the winner, and the menus after it
  // no more: on before the first round's music, off before the settings are saved.
  const std::vector<std::string> lines = Lines(trace);
  auto at = [&](const std::string& prefix) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  };
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "fast forward on"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "fast forward off"), 1);
  EXPECT_LT(at("fast forward on"), at("file SNDSRV.DAT \"DATA\\\\MUSIC\\\\MUS2.MOD"));
  EXPECT_LT(at("fast forward off"), at("file DATA/CONFIG/ORDNAX.CFG"));
  // A seed repeats the whole run: every choice came from the game's generator.
  const Game_Run again = Run_Game(script, nullptr, Make_Config_Dir, 5);
  EXPECT_EQ(end, again.Read("end.txt"));
  EXPECT_EQ(trace, again.Read("trace.txt"));
}

TEST(Computer, InAMixedTournamentThePersonsScreensAndTurnsAreAsWithoutComputers) {
  // AL plays with BO, once a person and once a computer. AL's name entry, shop, turn and shot
  // look the same either way; the computer's keys never reach AL's turns.
  auto script = [](bool computer) {
    return To_New_Tournament + Start_Game + "type AL\ndump al_name.bin\nkey Enter\n" + (computer ? "key Right\n" : "") +
           "type BO\nkey Enter\ndump al_shop.bin\nkey Enter\n" + (computer ? "idle 400\n" : "key Enter\n") +
           "dump al_turn.bin\nhold Up 9\nhold Right 6\ndump al_aim.bin\nkey Space\ndump bo_turn.bin\n" +
           (computer ? "idle 3000\n" : "hold Up 20\nkey Space\n") +
           "state al_second.txt\nidle 20\nstate al_still.txt\nhold Down 3\nstate al_moved.txt\nkey Esc\nquit\n";
  };
  const Game_Run people = Run_Game(script(false));
  ASSERT_EQ(people.status, 0);
  std::vector<std::vector<std::uint8_t>> seen;
  for (const char* name : {"al_name.bin", "al_shop.bin", "al_turn.bin", "al_aim.bin", "bo_turn.bin"})
    seen.push_back(Frame_Of(people, name));
  const std::string people_trace = people.Read("trace.txt");

  const Game_Run mixed = Run_Game(script(true));
  ASSERT_EQ(mixed.status, 0);
  int i = 0;
  for (const char* name : {"al_name.bin", "al_shop.bin", "al_turn.bin", "al_aim.bin", "bo_turn.bin"})
    EXPECT_TRUE(Frame_Of(mixed, name) == seen[static_cast<std::size_t>(i++)]) << name;
  const std::string second = mixed.Read("al_second.txt");
  ASSERT_EQ(State_Value(second, "PlayerKind(2)"), "1");
  ASSERT_EQ(State_Value(second, "CurrentPlayer"), "1") << "AL's second turn";
  EXPECT_NE(State_Value(second, "TankModel(1)"), "-1");
  EXPECT_EQ(State_Value(second, "TankAngle(1)"), "45");
  EXPECT_EQ(State_Value(mixed.Read("al_still.txt"), "TankAngle(1)"), "45");  // nothing held for AL
  EXPECT_EQ(State_Value(mixed.Read("al_still.txt"), "TankPower(1)"), "22");
  EXPECT_EQ(State_Value(mixed.Read("al_moved.txt"), "TankAngle(1)"), "30");  // AL's own keys still steer
  // Up to AL's explosion (its effect is slot 1..4, code 56..59) the sound server heard the
  // same commands.
  const std::vector<std::string> people_lines = Lines(people_trace), mixed_lines = Lines(mixed.Read("trace.txt"));
  EXPECT_EQ(mixed.Read("trace.txt").find("fast forward"), std::string::npos);  // a person plays
  std::size_t boom = 0;
  while (boom < people_lines.size() && (people_lines[boom] < "mailbox 56" || people_lines[boom] > "mailbox 59")) ++boom;
  ASSERT_LT(boom, people_lines.size());
  ASSERT_GT(mixed_lines.size(), boom);
  const auto through_boom = people_lines.begin() + static_cast<long>(boom) + 1;
  EXPECT_TRUE(std::equal(people_lines.begin(), through_boom, mixed_lines.begin()));
}
