// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "settings_record.h"

namespace {

}  // namespace

TEST(Tournament, TwoPlayersTwoRoundsFromStartUpToGoodbye) {
  std::ifstream file(std::string(ORDNAX_TEST_SCRIPTS) + "/tournament.txt");
  const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(script.empty());
  const Game_Run run = Run_Game(script);
  ASSERT_EQ(run.status, 0);

  const std::string shop = run.Read("shop.txt"), round1 = run.Read("round1.txt"), round2 = run.Read("round2.txt");
  EXPECT_EQ(State_Value(shop, "PlayerName(1)"), "\"AL\"");
  EXPECT_EQ(State_Value(shop, "PlayerName(2)"), "\"BO\"");
  EXPECT_EQ(State_Value(shop, "NumGames"), "2");
  EXPECT_EQ(State_Value(shop, "Inventory(1,10)"), "2");
  const long price = std::stol(State_Value(shop, "WeaponPrice(10)"));
  EXPECT_EQ(State_Value(shop, "Cash(1)"), std::to_string(2500 - 2 * price));
  EXPECT_EQ(State_Value(shop, "Cash(2)"), "2500");
  // Round 1: AL is gone, BO wins; each is paid by place.
  EXPECT_EQ(State_Value(round1, "Inventory(1,10)"), "1");
  EXPECT_EQ(State_Value(round1, "Cash(1)"), std::to_string(2500 - 2 * price + 1890));
  EXPECT_EQ(State_Value(round1, "Cash(2)"), std::to_string(2500 + 2195));
  EXPECT_EQ(State_Value(round1, "RoundRanking(1)"), "\"BO\"");
  // Round 2 the same way; BO tops the table and wins the tournament.
  EXPECT_EQ(State_Value(round2, "Inventory(1,10)"), "0");
  EXPECT_EQ(State_Value(round2, "Cash(1)"), std::to_string(2500 - 2 * price + 2 * 1890));
  EXPECT_EQ(State_Value(round2, "Cash(2)"), std::to_string(2500 + 2 * 2195));
  EXPECT_EQ(State_Value(round2, "RankName(1)"), "\"BO\"");
  EXPECT_EQ(State_Value(run.Read("bye.txt"), "GameNumber"), "3");

  // The goodbye screen, and the sound server told everything in order.
  EXPECT_EQ(run.console[13].find("Thanks for playing!") != std::string::npos, true) << run.console[13];
  const std::vector<std::string> trace = Lines(run.Read("trace.txt"));
  std::vector<std::string> commands;  // the trace without the effects played in the rounds
  for (const std::string& line : trace) {
    const bool effect = line.rfind("mailbox ", 0) == 0 && std::stoi(line.substr(8)) >= 56;
    if (!effect) commands.push_back(line);
  }
  auto find = [&](const std::string& prefix, std::size_t from) {
    for (std::size_t i = from; i < commands.size(); ++i)
      if (commands[i].rfind(prefix, 0) == 0) return i;
    return commands.size();
  };
  const std::size_t title = find("file SNDSRV.DAT \"DATA\\\\MUSIC\\\\MUS1.MOD", 0);
  const std::size_t round1_music = find("file SNDSRV.DAT \"DATA\\\\MUSIC\\\\MUS2.MOD", title);
  const std::size_t round2_music = find("file SNDSRV.DAT \"DATA\\\\MUSIC\\\\MUS3.MOD", round1_music);
  const std::size_t first_save = find("file DATA/CONFIG/ORDNAX.CFG", round2_music);
  const std::size_t second_save = find("file DATA/CONFIG/ORDNAX.CFG", first_save + 1);
  ASSERT_LT(second_save, commands.size());
  EXPECT_EQ(commands[second_save + 1], "file SNDSRV.DAT \" 45 \\r\\n 75 \\r\\n 45 \\r\\n\"");
  EXPECT_EQ(commands[second_save + 2], "mailbox 4");
  EXPECT_EQ(commands.back(), "mailbox 55");
  // The saved settings hold the two games and the new music volume.
  const std::string cfg = run.Read("DATA/CONFIG/ORDNAX.CFG");
  ASSERT_EQ(cfg.size(), 36u);
  EXPECT_NE(cfg.find(std::string("\x02\x00", 2)), std::string::npos);
  EXPECT_NE(cfg.find(std::string("\x2d\x00", 2)), std::string::npos);
}

TEST(Tournament, AnAllZeroSettingsFilePlaysSafely) {
  // Zero players, games, gravity, shoot speed, explosion size and steepness: the menus show
  // them, and the tournament plays with values it can run on, then gives them back.
  const Game_Run run = Run_Game(Keys_To_Round + "state round.txt\nhold Right 10\nkey Space\nstate shot.txt\nkey Esc\nstate menu.txt\nquit\n",
                                nullptr, [](const std::string& dir) {
                                  std::filesystem::create_directories(dir + "/DATA/CONFIG");
                                  std::ofstream(dir + "/DATA/CONFIG/ORDNAX.CFG", std::ios::binary) << std::string(36, '\0');
                                });
  ASSERT_EQ(run.status, 0);
  const std::string round = run.Read("round.txt"), menu = run.Read("menu.txt");
  EXPECT_EQ(State_Value(round, "NumPlayers"), "2");
  EXPECT_EQ(State_Value(round, "TanksAlive"), "2");
  EXPECT_EQ(State_Value(round, "TankX(1)"), "119");
  EXPECT_FALSE(run.Read("shot.txt").empty());  // the shot ended
  EXPECT_EQ(State_Value(menu, "NumPlayers"), "0");
  EXPECT_EQ(State_Value(menu, "ShootSpeed"), "0");
  EXPECT_EQ(State_Value(menu, "NumGames"), "0");
}

namespace {
// WEAPONS.TXT with the first weapon's price changed, for the next run's prepare step.
std::string first_weapon_price;

void Prepare_Cash_Run(const std::string& dir) {
  Write_Next_Settings(dir);
  if (first_weapon_price.empty()) return;
  const std::string path = dir + "/DATA/TXT/WEAPONS.TXT";
  std::ifstream in(path, std::ios::binary);
  std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::size_t comma = list.find(','), end = list.find('\r');
  list.replace(comma + 1, end - comma - 1, first_weapon_price);
  std::ofstream(path, std::ios::binary) << list;
}
}  // namespace

TEST(Tournament, CashNeverWrapsAroundHoweverMuchThereIs) {
  constexpr long long Top = 2147483647;
  constexpr long long Held = 2000000000;  // the most starting cash a tournament plays with
  struct Case {
    const char* what;
    std::int32_t initial_cash;
    const char* first_price;  // of weapon 1, which both players buy one of
    long long al_round, bo_round;  // cash after the round: AL last (1890), BO first (2195)
  };
  const std::vector<Case> cases = {
      {"the top from a settings file is held", 2147483647, "", Held - 500 + 1890, Held + 2195},
      {"near the top from a settings file is held", 2147482500, "", Held - 500 + 1890, Held + 2195},
      {"at the hold it stays", 2000000000, "", Held - 500 + 1890, Held + 2195},
      {"a negative price lifts cash near the top; the pay stops there", 2000000000, "-147483000", Top, Top},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Next_Settings() = {};
    Next_Settings().initial_cash = c.initial_cash;
    first_weapon_price = c.first_price;
    const bool buy_first = *c.first_price != '\0';
    // AL buys weapon 10 (a blast centred on its own tank) and BO nothing, both weapon 1 when it
    // pays; AL presses the button, and the taunt, the banner and the table take a key each. Both
    // leave the next shop at once, and Esc ends the tournament in its second round.
    const std::string first = buy_first ? "key Right\n" : "";
    const std::string shop_al = first + Keys("Down", 9) + "key Right\nkey Enter\n";
    const std::string shop_bo = first + "key Enter\n";
    const std::string to_shop = Keys_To_Round.substr(0, Keys_To_Round.rfind("key Enter\nkey Enter\n"));
    const std::string button = buy_first ? "key x\nkey x\n" : "key x\n";
    const Game_Run run = Run_Game(to_shop + shop_al + shop_bo + "state round.txt\n" + button +
                                      "key Space\nkey Space\nkey Space\nkey Space\nstate table.txt\n"
                                      "key Enter\nkey Enter\nkey Esc\nstate menu.txt\nquit\n",
                                  nullptr, Prepare_Cash_Run);
    ASSERT_EQ(run.status, 0);
    const std::string round = run.Read("round.txt"), table = run.Read("table.txt");
    ASSERT_EQ(State_Value(table, "RoundRanking(1)"), "\"BO\"");
    EXPECT_EQ(State_Value(table, "Cash(1)"), std::to_string(c.al_round));
    EXPECT_EQ(State_Value(table, "Cash(2)"), std::to_string(c.bo_round));
    // The table's rows: BO first, or on equal cash still first for the better place.
    EXPECT_EQ(State_Value(table, "RankName(1)"), "\"BO\"");
    EXPECT_EQ(State_Value(table, "RankCash(1)"), std::to_string(c.bo_round));
    EXPECT_EQ(State_Value(table, "RankCash(2)"), std::to_string(c.al_round));
    // Held while the tournament plays; the menus get the file's value back.
    EXPECT_EQ(State_Value(round, "InitialCash"), std::to_string(std::min<long long>(c.initial_cash, Held)));
    EXPECT_EQ(State_Value(run.Read("menu.txt"), "InitialCash"), std::to_string(c.initial_cash));
  }
}
