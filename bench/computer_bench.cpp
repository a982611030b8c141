// SPDX-License-Identifier: GPL-2.0-or-later
// The computer players, measured on the headless host. Run it in the run directory (it needs
// DATA), e.g. through bench/run; `computer_bench aim|first|ladder|newcomer|tournament` runs
// one part (the ladder includes the newcomer's duels).
//
//  aim         the strongest level's first shot over 1000 random battlefields and winds, at the
//              enemy it chooses, counted only where some shot of the cannon can destroy an
//              enemy; the shot is fired with the game's real flight. With it, the thinking
//              time of every level on the same battlefields (CPU time of one turn's choice).
//  first       the strongest level's first turn in 200 real rounds with the default settings
//              (seeds 1..200 of the headless runner: the menus, the ACE first after its
//              shopping, a person who never moves), counted where some shot of its weapons can
//              destroy the person; and how often it raised a shield where one could.
//  ladder      200 duels of one round for each pair of neighbouring levels, each level first in
//              half of them: how often the stronger wins.
//  tournament  eight computers, ten rounds: real seconds, and game seconds per real second.
//  cash        50 tournaments of five rounds, each level twice among eight computers, the seats
//              turned one place each time: every level's final cash on average, what it spent
//              in the shop and its place in a round on average, and its rounds and tournaments
//              won. `computer_bench cash N` plays the first N of them.
//  pace        twelve tournaments of two rounds among the same eight, an hour of game time each:
//              the time between a computer's keys in the shop, and its turn from the look to
//              the shot, by level.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "ai/computer.h"
#include "ai/planner.h"
#include "battlefield/status_bar.h"
#include "battlefield/tanks.h"
#include "battlefield/terrain.h"
#include "core/numeric.h"
#include "core/state.h"
#include "damage/damage.h"
#include "first_turn.h"
#include "flow/program.h"
#include "flow/round.h"
#include "flow/tournament.h"
#include "host/host.h"
#include "host/host_headless.h"
#include "pace_watch.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screen/hand.h"
#include "screen/input.h"
#include "seats/seats.h"
#include "weapons/flight.h"

namespace {
double Cpu_Seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

// ---- aim

constexpr int Battlefields = 1000;
int hits = 0, reachable = 0, unreachable = 0;
std::vector<double> think_ms[Computer_Levels + 1];

// A battlefield as a round starts it: 2..8 players, the landscape, the wind; one of them, a
// computer of the strongest level, at its turn.
void New_Battlefield(int n) {
  NumPlayers = static_cast<Integer>(2 + n % 7);
  Start_Round();
  Make_Terrain();
  Draw_Tanks();
  for (int p = 1; p <= 8; ++p) {
    PlayerName(p) = std::string(1, 'P').append(std::to_string(p));
    PlayerKind(p) = 0;
  }
  CurrentPlayer = static_cast<Integer>(Random_Int(1, NumPlayers));
  CurrentWeapon = 0;
  Draw_Status_Bar();
  Draw_Aim();
}

// True when some shot of the cannon from the current player destroys an enemy.
bool Any_Kill_In_Reach() {
  Shot_Trials trials;
  for (int a = 0; a <= 180; a += 5)
    for (int w = 0; w <= 250; w += 2) {
      int x = 0, y = 0;
      if (!trials.Impact(a, w, x, y)) continue;
      x = std::clamp(x, 0, 319);
      y = std::clamp(y, 0, 199);
      for (int e = 1; e <= NumPlayers; ++e)
        if (e != CurrentPlayer && TankModel(e) != -1 && In_Hit_Box(e, x, y)) return true;
    }
  return false;
}

// Fires the plan's shot with the game's own flight, as the round would, and says whether it
// ends in its enemy's hit box.
bool Fire_And_See(const Turn_Plan& plan) {
  const int p = CurrentPlayer;
  Erase_Aim(p);
  TankAngle(p) = static_cast<Integer>(plan.angle);
  TankPower(p) = static_cast<Integer>(plan.power);
  Draw_Aim();
  Draw_Player_Label(Colour_Sky);
  Get_Barrel_Tip(ShotStartX, ShotStartY);
  int x = -1, y = -1;
  Fly_Shell(ShotStartX, ShotStartY, [&] {
    x = std::clamp<int>(ShotX, 0, 319);
    y = std::clamp<int>(ShotY, 0, 199);
  });
  return plan.target > 0 && x >= 0 && In_Hit_Box(plan.target, x, y);
}

void Aim_Body() {
  Assign_Defaults();
  Set_Graphics_Mode();
  Load_Graphics();
  Load_Font();
  WeaponCount = 0;
  for (int n = 0; n < Battlefields; ++n) {
    Wait_Delay(1);  // the runner's idle rule: a loop that draws by itself waits every pass
    Read_Key();     // a moment the game asks for input: the runner sees the game is alive
    New_Battlefield(n);
    for (int level = 1; level <= Computer_Levels; ++level) {
      PlayerKind(CurrentPlayer) = static_cast<Integer>(level);
      Forget_Shots();
      const std::vector<std::uint8_t> before(Host_Frame(), Host_Frame() + 64000);
      const double t0 = Cpu_Seconds();
      const Turn_Plan plan = Plan_Turn();
      think_ms[level].push_back((Cpu_Seconds() - t0) * 1e3);
      if (!std::equal(before.begin(), before.end(), Host_Frame()))
        std::printf("battlefield %d: the screen changed\n", n);
      if (level < Computer_Levels) continue;
      if (!Any_Kill_In_Reach()) {
        ++unreachable;
        continue;
      }
      ++reachable;
      if (Fire_And_See(plan)) ++hits;
    }
  }
}

void Aim() {
  Headless_Options options;
  options.out_dir = "/tmp";
  options.script = "idle 2000000000\n";
  Headless_Run(options, Aim_Body, Format_Game_State);
  std::printf("strongest level, first shot: %d hits of %d battlefields with an enemy in reach (%.1f %%); %d without\n",
              hits, reachable, 100.0 * hits / std::max(1, reachable), unreachable);
  for (int level = 1; level <= Computer_Levels; ++level)
    std::printf("thinking, level %d (%s): median %.2f ms, p99 %.2f ms, most %.2f ms CPU\n", level,
                Level_Rules_Of(level).name, Percentile(think_ms[level], 0.5), Percentile(think_ms[level], 0.99),
                Percentile(think_ms[level], 1.0));
}

// ---- first

void First() {
  constexpr int Rounds = 200;
  int kills = 0, reachable = 0, shields_in_reach = 0, shields = 0;
  for (int seed = 1; seed <= Rounds; ++seed) {
    Headless_Options options;
    options.out_dir = "/tmp";
    options.seed = static_cast<std::uint32_t>(seed);
    options.script = first_turn::Script();
    first_turn::Arm();
    Headless_Run(options, Main_Program, Format_Game_State);
    const first_turn::Outcome r = first_turn::Result();
    if (!r.seen) std::printf("seed %d: the computer's turn never began\n", seed);
    shields += r.shielded;
    if (!r.reach) continue;
    ++reachable;
    kills += r.killed;
    shields_in_reach += r.shielded;
    if (!r.killed) std::printf("seed %d: a kill in reach was missed\n", seed);
  }
  std::printf(
      "strongest level, first turn of %d real rounds: destroyed the person in %d of %d where a shot of its "
      "weapons could (%.1f %%); %d without a kill in reach; shields raised %d, with a kill in reach %d\n",
      Rounds, kills, reachable, 100.0 * kills / std::max(1, reachable), Rounds - reachable, shields, shields_in_reach);
}

// ---- ladder and tournament: whole tournaments through the name-entry screen

bool finished = false;

void Tournament_Body(int players, int games) {
  finished = false;
  Assign_Defaults();
  Start_Up();
  Set_Graphics_Mode();
  NumPlayers = static_cast<Integer>(players);
  NumGames = static_cast<Integer>(games);
  Play_Tournament();
  finished = true;
}

// The keys of the start-up log and of the name-entry screens: each player's kind stepped to
// its level, a random name.
std::string Entry_Script(const std::vector<int>& levels, long idle_units) {
  std::string s = "key Enter\n";
  for (int level : levels) {
    for (int i = 0; i < level; ++i) s += "key Right\n";
    s += "key Enter\n";
  }
  return s + "idle " + std::to_string(idle_units) + "\nquit\n";
}

std::vector<int> duel_levels;

// The newcomer plays every person's seat: it leaves the shop at once and aims with held arrows.
struct Newcomer {
  int target = 0;
  double distance = 0;  // how far it means to throw, corrected after each miss
  int angle = 45, power = 10;
  bool fired = false;  // its shell flew last: where it fell is seen at the next turn
  Hand_Place place = Hand_Place::Name_Entry;
};
Newcomer newcomer;

double Centre(int i) { return TankX(i) + 4.5; }

// The power that throws a shell at 45 degrees this far on level ground, as the arrows give it.
int Power_For(double distance) {
  const double power = std::sqrt(std::max(0.0, 2 * 0.1 * Gravity * distance));
  return std::clamp(2 * static_cast<int>(Round(power / 2)), 0, 250);
}

bool Newcomer_Take(Hand_Place place, int player) {
  Newcomer& n = newcomer;
  if (place == Hand_Place::Aiming && n.fired) {
    n.fired = false;
    const int me = n.target == 1 ? 2 : 1;
    const double beyond = (ShotX - Centre(n.target)) * (Centre(n.target) > Centre(me) ? 1 : -1);
    n.distance -= beyond / 2;
  }
  if (PlayerKind(player) != 0 || (place != Hand_Place::Shop && place != Hand_Place::Aiming)) return false;
  n.place = place;
  if (place == Hand_Place::Aiming) {
    const int enemy = player == 1 ? 2 : 1;
    if (enemy != n.target) {
      n.target = enemy;
      n.distance = std::fabs(Centre(enemy) - Centre(player));
    }
    n.angle = Centre(enemy) > Centre(player) ? 45 : 135;
    n.power = Power_For(n.distance);
  }
  return true;
}
void Newcomer_Release(Hand_Place) {}
std::string Newcomer_Key(const std::string&) {
  if (newcomer.place == Hand_Place::Shop) {
    Wait_Delay(1);  // a look at the shop, as a person takes one
    return "\r";
  }
  const int p = CurrentPlayer;
  if (TankAngle(p) != newcomer.angle || TankPower(p) != newcomer.power) return "";
  newcomer.fired = true;
  return " ";
}
void Newcomer_Hold() {
  const int p = CurrentPlayer;
  KeyDown(Scan_Up) = TankAngle(p) < newcomer.angle;
  KeyDown(Scan_Down) = TankAngle(p) > newcomer.angle;
  KeyDown(Scan_Left) = TankPower(p) > newcomer.power;
  KeyDown(Scan_Right) = TankPower(p) < newcomer.power;
}
void Newcomer_Shown(bool) {}
void Newcomer_Limit(const Mouse_Limit&) {}
int Newcomer_Zero() { return 0; }
constexpr Player_Hand Newcomer_Hand = {Newcomer_Take,  Newcomer_Release, Newcomer_Key,  Newcomer_Hold, Newcomer_Shown,
                                       Newcomer_Limit, Newcomer_Zero,    Newcomer_Zero, Newcomer_Zero};

// The winner of a duel whose round is decided, 0 while both tanks live. A person in the game
// keeps the round's last waits open, so the round is judged by its tanks.
int Duel_Winner() {
  if (TankModel(1) != -1 && TankModel(2) != -1) return 0;
  return TankModel(1) != -1 ? 1 : 2;
}

void Newcomer_Only();
void Ladder() {
  constexpr int Duels = 200;
  for (int weak = 1; weak < Computer_Levels; ++weak) {
    int stronger = 0, weaker = 0, drawn = 0;
    double game_seconds = 0;
    for (int d = 0; d < Duels; ++d) {
      const bool strong_first = d % 2 == 0;
      duel_levels = strong_first ? std::vector<int>{weak + 1, weak} : std::vector<int>{weak, weak + 1};
      Headless_Options options;
      options.out_dir = "/tmp";
      options.seed = static_cast<std::uint32_t>(1000 * weak + d);
      options.script = Entry_Script(duel_levels, 2L * 3600 * 40);  // two game hours at most
      Headless_Run(
          options, [] { Tournament_Body(2, 1); }, Format_Game_State);
      game_seconds += Headless_Virtual_Seconds();
      const int winner = Duel_Winner();
      if (winner == 0) {
        ++drawn;
        continue;
      }
      if (duel_levels[static_cast<std::size_t>(winner - 1)] > weak)
        ++stronger;
      else
        ++weaker;
    }
    std::printf(
        "ladder %s (%d) against %s (%d): the stronger won %d of %d (%.1f %%), the weaker %d, unfinished %d; "
        "%.0f game seconds a duel\n",
        Level_Rules_Of(weak + 1).name, weak + 1, Level_Rules_Of(weak).name, weak, stronger, Duels,
        100.0 * stronger / Duels, weaker, drawn, game_seconds / Duels);
  }
  Newcomer_Only();
}
void Newcomer_Only() {
  constexpr int Duels = 200;
  for (int level = 1; level <= Computer_Levels; ++level) {
    int computer = 0, person = 0, drawn = 0;
    for (int d = 0; d < Duels; ++d) {
      duel_levels = d % 2 == 0 ? std::vector<int>{level, 0} : std::vector<int>{0, level};
      newcomer = Newcomer{};
      Headless_Options options;
      options.out_dir = "/tmp";
      options.seed = static_cast<std::uint32_t>(7000 + 1000 * level + d);
      // The person's Enter every game second ends the waits a round keeps open for a person.
      std::string script = Entry_Script(duel_levels, 0);
      script.erase(script.rfind("idle"));
      for (int second = 0; second < 1200; ++second) script += "idle 40\nkey Enter\n";
      options.script = script + "quit\n";
      Headless_Run(
          options, [] { Tournament_Body(2, 1); }, Format_Game_State);
      const int winner = Duel_Winner();
      if (winner == 0)
        ++drawn;
      else if (duel_levels[static_cast<std::size_t>(winner - 1)] > 0)
        ++computer;
      else
        ++person;
    }
    std::printf(
        "ladder %s (%d) against the newcomer: the computer won %d of %d (%.1f %%), the newcomer %d, "
        "unfinished %d\n",
        Level_Rules_Of(level).name, level, computer, Duels, 100.0 * computer / Duels, person, drawn);
  }
}

void Tournament() {
  Headless_Options options;
  options.out_dir = "/tmp";
  options.seed = 8;
  options.script = Entry_Script({1, 2, 3, 4, 1, 2, 3, 4}, 24L * 3600 * 40);
  const auto t0 = std::chrono::steady_clock::now();
  Headless_Run(
      options, [] { Tournament_Body(8, 10); }, Format_Game_State);
  const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double game = Headless_Virtual_Seconds();
  std::printf(
      "tournament of 8 computers, 10 rounds: %s, %.2f real seconds, %.0f game seconds, %.0f game seconds per "
      "real second; winner %s\n",
      finished ? "finished" : "NOT FINISHED", real, game, game / real, RankName(1).c_str());
}
// ---- cash: what the shopping leaves a level at a tournament's end

// The rounds each seat won, and the pace of the computers' keys: a hand asked before the
// seats' hands at every loop, which hands the computers' loops on to their own hand and
// watches it. At a visit to the shop the round before has just named its winner.
std::vector<int> rounds_won, places;  // each seat's rounds won, and the sum of its places
std::vector<long> spent;              // each seat's cash left in the shop
int shops_seen = 0;

// The seat the computer's hand holds, and its cash as it took it.
struct Watched {
  int player = 0;
  long cash = 0;
} watched;

double Now_Units() { return Headless_Virtual_Seconds() / Host_Delay_Unit_Seconds; }

void Count_Round() {
  for (int p = 1; p <= NumPlayers && p < static_cast<int>(rounds_won.size()); ++p) {
    if (!RoundRanking(1).empty() && RoundRanking(1) == PlayerName(p)) ++rounds_won[static_cast<std::size_t>(p)];
    for (int a = 1; a <= NumPlayers; ++a)
      if (RoundRanking(a) == PlayerName(p)) places[static_cast<std::size_t>(p)] += a;
  }
}

bool Watch(Hand_Place place, int player) {
  if (place == Hand_Place::Name_Entry && player == 1) shops_seen = 0;
  if (place == Hand_Place::Shop && player == 1 && shops_seen++ > 0) Count_Round();
  if (!pace::Watching_Computer_Hand().take(place, player)) return false;
  watched = Watched{player, Cash(player)};
  return true;
}
void Watch_Release(Hand_Place place) {
  pace::Watching_Computer_Hand().release(place);
  if (place == Hand_Place::Shop && watched.player < static_cast<int>(spent.size()))
    spent[static_cast<std::size_t>(watched.player)] += watched.cash - Cash(watched.player);
}
// The pace's watch on the computers' hand, with the rounds and the spending counted too.
const Player_Hand Watcher = [] {
  Player_Hand hand = pace::Watching_Computer_Hand();
  hand.take = Watch;
  hand.release = Watch_Release;
  return hand;
}();

void Counted_Tournament(int players, int games) {
  Tournament_Body(players, games);
  if (finished) Count_Round();  // the last round, which no shop follows
}

// One tournament's result for each seat: its level, final cash, rounds won, tournament won,
// cash spent in the shop.
struct Seat_Result {
  int level, cash, rounds, won, spent, places;
};

std::vector<Seat_Result> Cash_Tournament(int t, int seats, int rounds, long game_hours) {
  std::vector<int> levels;
  for (int s = 0; s < seats; ++s) levels.push_back((s + t) % Computer_Levels + 1);
  Headless_Options options;
  options.out_dir = "/tmp";
  options.seed = static_cast<std::uint32_t>(5000 + t);
  options.script = Entry_Script(levels, game_hours * 3600 * 40);
  rounds_won.assign(static_cast<std::size_t>(seats + 1), 0);
  places.assign(static_cast<std::size_t>(seats + 1), 0);
  spent.assign(static_cast<std::size_t>(seats + 1), 0);
  static int players, games;
  players = seats;
  games = rounds;
  Headless_Run(
      options, [] { Counted_Tournament(players, games); }, Format_Game_State);
  std::vector<Seat_Result> out;
  if (!finished) return out;
  for (int p = 1; p <= seats; ++p)
    out.push_back({levels[static_cast<std::size_t>(p - 1)], static_cast<int>(Cash(p)),
                   rounds_won[static_cast<std::size_t>(p)], RankName(1) == PlayerName(p) ? 1 : 0,
                   static_cast<int>(spent[static_cast<std::size_t>(p)]), places[static_cast<std::size_t>(p)]});
  return out;
}

// The tournaments are shared among six processes, each sending its seats' results down a pipe.
void Cash_Ranks(int tournaments) {
  constexpr int Rounds = 5, Seats = 2 * Computer_Levels, Workers = 6;
  int pipes[Workers][2];
  for (int w = 0; w < Workers; ++w) {
    if (pipe(pipes[w]) != 0) return;
    if (fork() == 0) {
      close(pipes[w][0]);
      for (int t = w; t < tournaments; t += Workers) {
        std::vector<Seat_Result> r = Cash_Tournament(t, Seats, Rounds, 24);
        if (r.empty()) r.push_back({0, 0, 0, 0, 0, 0});  // unfinished
        for (const Seat_Result& s : r)
          if (write(pipes[w][1], &s, sizeof s) != static_cast<ssize_t>(sizeof s)) _exit(1);
      }
      _exit(0);
    }
    close(pipes[w][1]);
  }
  double cash[Computer_Levels + 1] = {}, rounds[Computer_Levels + 1] = {}, paid[Computer_Levels + 1] = {},
                                place[Computer_Levels + 1] = {};
  int won[Computer_Levels + 1] = {}, unfinished = 0;
  for (int w = 0; w < Workers; ++w) {
    Seat_Result s{};
    while (read(pipes[w][0], &s, sizeof s) == static_cast<ssize_t>(sizeof s)) {
      if (s.level < 1 || s.level > Computer_Levels) {
        ++unfinished;
        continue;
      }
      cash[s.level] += s.cash / (2.0 * tournaments);
      paid[s.level] += s.spent / (2.0 * tournaments);
      place[s.level] += s.places / (2.0 * tournaments * Rounds);
      rounds[s.level] += s.rounds;
      won[s.level] += s.won;
    }
    close(pipes[w][0]);
    wait(nullptr);
  }
  std::printf("cash: %d tournaments of %d rounds, each level twice among %d computers (%d unfinished)\n", tournaments,
              Rounds, Seats, unfinished);
  std::printf("  level          final cash  spent in the shop  place in a round  rounds won  tournaments won\n");
  for (int level = 1; level <= Computer_Levels; ++level)
    std::printf("  %d %-10s %12.0f  %17.0f  %16.2f  %10.0f  %15d\n", level, Level_Rules_Of(level).name, cash[level],
                paid[level], place[level], rounds[level], won[level]);
}

// ---- pace: how long a computer's keys and turns take, in delay units of the window's clock

void Pace() {
  constexpr int Tournaments = 12, Rounds = 2, Seats = 2 * Computer_Levels;
  pace::Clear();
  for (int t = 0; t < Tournaments; ++t) Cash_Tournament(t, Seats, Rounds, 1);  // an hour: enough turns
  char heading[128];
  std::snprintf(heading, sizeof heading,
                "pace: %d tournaments of %d rounds among %d computers, in delay units of the window's clock",
                Tournaments, Rounds, Seats);
  pace::Print(heading, Host_Delay_Unit_Seconds);
}
}  // namespace

int main(int argc, char** argv) {
  Install_Hand(first_turn::Watching_Hand());  // asked first: it only looks
  Install_Hand(Newcomer_Hand);                // every person's seat in the ladder's duels
  Install_Hand(Watcher);                      // before the seats' hands, or the computers' loops pass it by
  pace::Use_Clock(Now_Units);
  Install_Seat_Hands();
  const std::string part = argc > 1 ? argv[1] : "all";
  if (part == "all" || part == "aim") Aim();
  if (part == "all" || part == "first") First();
  if (part == "all" || part == "ladder") Ladder();
  if (part == "newcomer") Newcomer_Only();
  if (part == "all" || part == "tournament") Tournament();
  if (part == "all" || part == "cash") Cash_Ranks(argc > 2 && part == "cash" ? std::max(1, std::atoi(argv[2])) : 50);
  if (part == "all" || part == "pace") Pace();
  return 0;
}
