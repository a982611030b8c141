// SPDX-License-Identifier: GPL-2.0-or-later
#include "ai/planner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "ai/kinds.h"
#include "battlefield/status_bar.h"
#include "battlefield/tanks.h"
#include "core/numeric.h"
#include "damage/damage.h"
#include "damage/targeting.h"
#include "host/host.h"
#include "screen/graphics.h"
#include "weapons/flight.h"
#include "weapons/weapon_index.h"

namespace {

using namespace Weapon;

constexpr Level_Rules Levels[Computer_Levels] = {
    {"ROOKIE", 15, 6, 100.0, 0.3, 0.9, false},
    {"GUNNER", 10, 4, 50.0, 0.7, 0.0, false},
    {"SNIPER", 5, 2, 12.0, 0.4, 0.0, false},
    {"ACE", 5, 2, 0.0, 0.0, 0.0, true},
};

// What each computer has seen of its own shells this round: how many fell at which enemy,
// and where that enemy stood then; and where each shell fell that was not meant to destroy.
struct Aim_Memory {
  int game = -1;
  int target = 0;
  int seen = 0;
  int target_x = 0, target_y = 0;
  double last_error = 0;  // the aim_error of its last shell at that enemy
  std::vector<std::pair<int, int>> misses;
};
Aim_Memory memory[9];

double Centre_X(int i) { return TankX(i) + 4.5; }
double Centre_Y(int i) { return TankY(i) + 4.5; }

bool Alive(int i) { return TankModel(i) != -1; }

bool Holds(int player, int weapon) {
  return weapon == Cannon || (weapon >= 1 && weapon <= std::min<int>(WeaponCount, 32) && Inventory(player, weapon) > 0);
}

long Price(int weapon) { return weapon >= 1 && weapon <= 32 ? WeaponPrice(weapon) : 0; }

// A normal deviate from the game's generator.
double Normal() {
  const double u1 = 1.0 - Rnd(), u2 = Rnd();
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(2 * 3.141592653589793 * u2);
}

int Clamp_X(int x) { return std::clamp(x, 0, 319); }
int Clamp_Y(int y) { return std::clamp(y, 0, 199); }

bool Blast_Reaches(int i, int x, int y, double radius) {
  const int k = static_cast<int>(Floor(radius));
  return In_Hit_Box(i, x, y) || Test_Overlap(TankX(i), TankY(i), 9, static_cast<Integer>(x - k + 1),
                                             static_cast<Integer>(y - k + 1), static_cast<Integer>(2 * k + 2)) == 1;
}

// What an impact does, judged by the damage rules the explosion of that weapon applies.
struct Outcome {
  bool target = false;  // the enemy meant is destroyed
  int others = 0;       // other enemies destroyed
  bool self = false;    // the firer's own tank is destroyed

  // Tank i is destroyed by the impact of `player`'s shot meant for `target`.
  void Count(int i, int player, int target) {
    if (i == player)
      self = true;
    else if (i == target)
      this->target = true;
    else
      ++others;
  }
};

// The impact of a shell weapon (0, 5..9): Explode judges the point itself, the flash shells a
// blast, the dirt shells nothing. Both explosions first bring the centre onto the screen.
Outcome Shell_Outcome(int weapon, int x, int y, int player, int target) {
  Outcome o;
  x = Clamp_X(x);
  y = Clamp_Y(y);
  const bool blast = weapon == Flash_Shell || weapon == Supernova_Shell;
  if (weapon != Cannon && !blast) return o;
  const double radius = ExplosionSize * Flash_Blast_Size(weapon);
  for (int i = 1; i <= NumPlayers; ++i) {
    if (!Alive(i)) continue;
    if (blast ? Blast_Reaches(i, x, y, radius) : In_Hit_Box(i, x, y)) o.Count(i, player, target);
  }
  return o;
}

// The row a time bomb dropped in a column comes to rest on: above the first pixel under it
// that is not sky.
int Bomb_Rest(int x) {
  int rest = 0;
  for (int row = 0; row <= 199; ++row) {
    rest = row;
    if (Read_Point(x, row + 1) != Colour_Sky) break;
  }
  return rest;
}

// The first pixel that is not sky in a column, from row 1 down: where a barrage shell falling
// there stops (-1 for a column off the screen, where it stops at once).
int First_Contact(int x) {
  if (x < 0 || x > 319) return -1;
  for (int row = 1; row <= 199; ++row)
    if (Read_Point(x, row) != Colour_Sky) return row;
  return 199;
}

// A barrage clicked at a column: destroys the enemy meant when one of its shells meets the
// enemy's hit box first, and is refused when one would meet the firer's. Later shells fall
// into the craters of earlier ones; that is left out.
Outcome Barrage_Outcome(int column, int player, int target) {
  Outcome o;
  const int first = static_cast<int>(Round(column - Floor(BarrageWidth / 2.0)));
  const int spacing = static_cast<int>(Floor(static_cast<double>(BarrageWidth) / BarrageShells));
  for (int s = 1; s <= BarrageShells; ++s) {
    const int x = first + spacing * s;
    const int y = First_Contact(x);
    if (y < 0) continue;
    for (int i = 1; i <= NumPlayers; ++i) {
      if (Alive(i) && In_Hit_Box(i, x, y)) o.Count(i, player, target);
    }
  }
  return o;
}

Outcome Bomb_Outcome(int column, int player, int target) {
  Outcome o;
  const int y = Bomb_Rest(column);
  for (int i = 1; i <= NumPlayers; ++i) {
    if (Alive(i) && Blast_Reaches(i, column, y, ExplosionSize)) o.Count(i, player, target);
  }
  return o;
}

struct Try {
  int angle, power;
  bool ends;
  int x, y;
};

// Two shells of its own that fell within this many pixels of a point make it a spent point:
// one more there would change nothing.
constexpr int Spent_Reach = 3;
constexpr int Spent_Misses = 2;

bool Spent(const Aim_Memory& m, int x, int y) {
  const auto near = [&](const std::pair<int, int>& miss) {
    return std::abs(miss.first - x) <= Spent_Reach && std::abs(miss.second - y) <= Spent_Reach;
  };
  return std::count_if(m.misses.begin(), m.misses.end(), near) >= Spent_Misses;
}

// A miss worth firing: it ends on the battlefield (a shell that leaves at a side moves no land),
// where the computer's shells have not already fallen in vain.
bool Worth_Firing(const Aim_Memory& m, const Try& t) { return t.ends && t.x >= 1 && t.x <= 318 && !Spent(m, t.x, t.y); }

// Passes of the aiming loop from the present barrel and power to a try's: the barrel first, then
// the power, as with one pair of arrow keys.
int Passes(int player, int angle, int power) {
  return std::abs(angle - TankAngle(player)) / 5 + std::abs(power - TankPower(player)) / 2;
}

std::vector<int> Living_Enemies(int player) {
  std::vector<int> out;
  for (int i = 1; i <= NumPlayers; ++i)
    if (i != player && Alive(i)) out.push_back(i);
  return out;
}

int Nearest_Enemy(int player, const std::vector<int>& enemies) {
  int best = enemies.front();
  for (int e : enemies)
    if (std::abs(Centre_X(e) - Centre_X(player)) < std::abs(Centre_X(best) - Centre_X(player))) best = e;
  return best;
}

int Best_Shield(int player) {
  for (int w = Last_Shield; w >= First_Shield; --w)
    if (Holds(player, w)) return w;
  return 0;
}

// True when (x, y) may be clicked for a dig: the top-left corner of a 10 x 10 block of land,
// inside the prompt's reach.
bool Dig_Site(int x, int y) {
  if (x < 5 || x > 300 || y < 10 || y > 158) return false;
  for (int j = 0; j <= 9; ++j)
    for (int i = 0; i <= 9; ++i)
      if (Read_Point(x + i, y + j) != Colour_Land) return false;
  return true;
}

// The dig that opens the land over the tank: a block just above it, nearest first.
bool Find_Dig_Site(int player, int& x, int& y) {
  for (int up = 10; up <= 30; ++up)
    for (int dx : {0, -2, 2, -4, 4, -6, 6})
      if (Dig_Site(TankX(player) + dx, TankY(player) - up)) {
        x = TankX(player) + dx;
        y = TankY(player) - up;
        return true;
      }
  return false;
}

// A free place for the guided teleport, away from where the tank stands, drawn a bounded
// number of times.
bool Find_Landing(int player, int& x, int& y) {
  for (int draw = 0; draw < 300; ++draw) {
    const int px = Random_Int(15, 276), py = Random_Int(15, 100);
    if (std::abs(px - TankX(player)) < 40 || !Free_Place(px, py)) continue;
    x = px;
    y = py;
    return true;
  }
  return false;
}

// The plan of a tank that no shot of its own can get away from: dig out, jump out, or fire
// anyway at the try that ends farthest from it, which opens the land.
Turn_Plan Escape_Plan(int player, const std::vector<Try>& tries, const Aim_Memory& m) {
  Turn_Plan plan;
  plan.angle = TankAngle(player);
  plan.power = TankPower(player);
  int x = 0, y = 0;
  for (int digger : {Large_Digger, Small_Digger}) {
    if (Holds(player, digger) && Find_Dig_Site(player, x, y)) {
      plan.weapon = digger;
      plan.click_x = x;
      plan.click_y = y;
      return plan;
    }
  }
  if (Holds(player, Guided_Teleport) && Find_Landing(player, x, y)) {
    plan.weapon = Guided_Teleport;
    plan.click_x = x;
    plan.click_y = y;
    return plan;
  }
  if (Holds(player, Random_Teleport)) {
    plan.weapon = Random_Teleport;
    return plan;
  }
  double farthest = -1;
  for (const Try& t : tries) {
    if (!Worth_Firing(m, t)) continue;
    if (Shell_Outcome(Cannon, t.x, t.y, player, 0).self) continue;
    const double d = std::hypot(t.x - Centre_X(player), t.y - Centre_Y(player));
    if (d > farthest) {
      farthest = d;
      plan.angle = t.angle;
      plan.power = t.power;
      plan.flies = true;
      plan.impact_x = t.x;
      plan.impact_y = t.y;
    }
  }
  return plan;
}

Turn_Plan Flight_Plan(int weapon, const Try& t, int target, bool kills) {
  Turn_Plan plan;
  plan.weapon = weapon;
  plan.angle = t.angle;
  plan.power = t.power;
  plan.target = target;
  plan.flies = true;
  plan.impact_x = t.x;
  plan.impact_y = t.y;
  plan.expects_kill = kills;
  return plan;
}

// The strongest level: every enemy, every try, every weapon it holds that can kill; the kill
// that costs least (aiming passes, and the price of a weapon spent) wins.
bool Best_Kill(int player, const std::vector<int>& enemies, const std::vector<Try>& tries, Turn_Plan& best) {
  double best_cost = std::numeric_limits<double>::max();
  for (int e : enemies) {
    for (int w : {Cannon, Flash_Shell, Supernova_Shell}) {
      if (!Holds(player, w)) continue;
      for (const Try& t : tries) {
        if (!t.ends) continue;
        const Outcome o = Shell_Outcome(w, t.x, t.y, player, e);
        if (!o.target || o.self) continue;
        const double cost = Passes(player, t.angle, t.power) + Price(w) / 50.0 - 10.0 * o.others;
        if (cost < best_cost) {
          best_cost = cost;
          best = Flight_Plan(w, t, e, true);
        }
      }
    }
    const int column = static_cast<int>(Round(Centre_X(e)));
    for (int w : {Barrage, Time_Bomb}) {
      if (!Holds(player, w)) continue;
      const Outcome o = w == Barrage ? Barrage_Outcome(column, player, e) : Bomb_Outcome(column, player, e);
      if (!o.target || o.self) continue;
      const double cost = 30 + Price(w) / 50.0;
      if (cost < best_cost) {
        best_cost = cost;
        best = Turn_Plan{};
        best.weapon = w;
        best.angle = TankAngle(player);
        best.power = TankPower(player);
        best.target = e;
        best.click_x = column;
        best.click_y = std::max(0, TankY(e) - 20);
        best.expects_kill = true;
      }
    }
  }
  return best_cost < std::numeric_limits<double>::max();
}

// What a pass of the arrow keys is worth in pixels of miss: as a person does, a computer takes
// a shot a little off its aiming point rather than turn the barrel and the power far.
constexpr double Pass_Pixels = 0.2;

// The try whose impact comes nearest an aiming point, counting the keys to it, among those that spare the firer and
// destroy the enemy or are worth firing; the distance goes into `distance`.
bool Nearest_Try(int player, int weapon, int target, double ax, double ay, const std::vector<Try>& tries,
                 const Aim_Memory& m, Turn_Plan& plan, double& distance) {
  distance = std::numeric_limits<double>::max();
  for (const Try& t : tries) {
    if (!t.ends) continue;
    const Outcome o = Shell_Outcome(weapon, t.x, t.y, player, target);
    if (o.self || (!o.target && !Worth_Firing(m, t))) continue;
    const double d = std::hypot(t.x - ax, t.y - ay) + Pass_Pixels * Passes(player, t.angle, t.power);
    if (d < distance) {
      distance = d;
      plan = Flight_Plan(weapon, t, target, o.target);
    }
  }
  return distance < std::numeric_limits<double>::max();
}

// The weapon a weaker level fires at its enemy: the flash shells against a shield when it
// holds them, sometimes whatever shell it holds; the cannon otherwise.
int Weaker_Weapon(int player, int kind, int target) {
  std::vector<int> shells;
  constexpr int Shells[] = {First_Dirt_Shell, First_Dirt_Shell + 1, Last_Dirt_Shell, Flash_Shell, Supernova_Shell};
  for (int w : Shells)
    if (Holds(player, w)) shells.push_back(w);
  if (kind == 1) {
    if (shells.empty() || Rnd() >= 0.4f) return Cannon;
    return shells[static_cast<std::size_t>(Random_Int(0, static_cast<int>(shells.size())))];
  }
  const bool shielded = ShieldStrength(target) > 0;
  const float chance = kind == 2 ? 0.5f : 0.9f;
  if (shielded && Rnd() < chance) {
    if (Holds(player, Supernova_Shell)) return Supernova_Shell;
    if (Holds(player, Flash_Shell)) return Flash_Shell;
  }
  return Cannon;
}

bool Wants_Shield(int player, int kind) {
  if (ShieldStrength(player) > 0 || Best_Shield(player) == 0) return false;
  const float chance = kind == 1 ? 0.25f : kind == 2 ? 0.6f : 0.9f;
  return Rnd() < chance;
}

Turn_Plan Shield_Plan(int player) {
  Turn_Plan plan;
  plan.weapon = Best_Shield(player);
  plan.angle = TankAngle(player);
  plan.power = TankPower(player);
  return plan;
}

// No try comes near an enemy: a teleport when it holds one, else the nearest try anyway.
bool Boxed_In_Plan(int player, Turn_Plan& plan) {
  int x = 0, y = 0;
  if (Holds(player, Guided_Teleport) && Find_Landing(player, x, y)) {
    plan = Turn_Plan{};
    plan.weapon = Guided_Teleport;
    plan.angle = TankAngle(player);
    plan.power = TankPower(player);
    plan.click_x = x;
    plan.click_y = y;
    return true;
  }
  if (Holds(player, Random_Teleport)) {
    plan = Turn_Plan{};
    plan.weapon = Random_Teleport;
    plan.angle = TankAngle(player);
    plan.power = TankPower(player);
    return true;
  }
  return false;
}
}  // namespace

const Level_Rules& Level_Rules_Of(int kind) { return Levels[std::clamp(kind, 1, Computer_Levels) - 1]; }

void Forget_Shots() {
  for (Aim_Memory& m : memory) m = Aim_Memory{};
}

void Note_Shot_Fired(const Turn_Plan& plan) {
  const int p = CurrentPlayer;
  if (p < 1 || p > 8 || !plan.flies) return;
  Aim_Memory& m = memory[p];
  if (m.game != GameNumber) m = Aim_Memory{.game = GameNumber, .misses = {}};
  if (!plan.expects_kill) m.misses.emplace_back(plan.impact_x, plan.impact_y);
  if (plan.target == 0) return;
  if (m.target != plan.target) m.seen = 0;
  m.game = GameNumber;
  m.target = plan.target;
  m.target_x = TankX(plan.target);
  m.target_y = TankY(plan.target);
  m.last_error = plan.aim_error;
  ++m.seen;
}

Turn_Plan Plan_Turn() {
  const int p = CurrentPlayer;
  const int kind = std::clamp<int>(PlayerKind(p), 1, Computer_Levels);
  const Level_Rules& rules = Level_Rules_Of(kind);
  Turn_Plan plan;
  plan.angle = TankAngle(p);
  plan.power = TankPower(p);
  const std::vector<int> enemies = Living_Enemies(p);
  if (enemies.empty()) return plan;

  Aim_Memory& m = memory[p];
  if (m.game != GameNumber) m = Aim_Memory{.game = GameNumber, .misses = {}};
  // After three of its shells fell at the same enemy a weaker level aims as finely as any, as a
  // person settles to small corrections: its coarse choice may have no shot that hits at all.
  const bool fine = rules.finds_best_enemy || m.seen >= 3;
  const int angle_step = fine ? 5 : rules.angle_step, power_step = fine ? 2 : rules.power_step;

  Shot_Trials trials;
  std::vector<Try> tries;
  tries.reserve(static_cast<std::size_t>((180 / angle_step + 1) * (250 / power_step + 1)));
  for (int a = 0; a <= 180; a += angle_step)
    for (int w = 0; w <= 250; w += power_step) {
      Try t{a, w, false, 0, 0};
      t.ends = trials.Impact(a, w, t.x, t.y);
      tries.push_back(t);
    }
  trials.Without_Barrel();

  // Buried: nothing it fires gets clear of its own tank.
  const bool gets_clear = std::any_of(tries.begin(), tries.end(), [&](const Try& t) {
    return t.ends && std::hypot(t.x - Centre_X(p), t.y - Centre_Y(p)) > 25;
  });
  if (!gets_clear) return Escape_Plan(p, tries, m);

  if (rules.finds_best_enemy) {
    if (Best_Kill(p, enemies, tries, plan)) return plan;
    if (ShieldStrength(p) == 0 && Best_Shield(p) != 0) return Shield_Plan(p);
    // No kill in reach: the nearest miss at the nearest enemy, or a way out when even that
    // falls far short.
    const int target = Nearest_Enemy(p, enemies);
    double distance = 0;
    Nearest_Try(p, Cannon, target, Centre_X(target), Centre_Y(target), tries, m, plan, distance);
    if (distance > 40) Boxed_In_Plan(p, plan);
    return plan;
  }

  if (Wants_Shield(p, kind)) return Shield_Plan(p);
  const int target = kind == 1 || (kind == 2 && Rnd() < 0.5f)
                         ? enemies[static_cast<std::size_t>(Random_Int(0, static_cast<int>(enemies.size())))]
                         : Nearest_Enemy(p, enemies);
  // The spread shrinks with every shell it saw fall at this enemy, and half comes back when
  // the enemy has moved since. On top of it goes the part of its last error it keeps: the
  // error it meant, not where that shell fell, or a shell led into a crater or away from a
  // spent point would lead its next aim away too.
  int seen = m.target == target ? m.seen : 0;
  if (seen > 0 && (std::abs(m.target_x - TankX(target)) > 8 || std::abs(m.target_y - TankY(target)) > 8)) seen /= 2;
  const double spread = rules.aim_error * std::pow(rules.error_decay, seen);
  const double kept = seen > 0 ? rules.error_kept * m.last_error : 0.0;
  const double error = kept + std::clamp(Normal(), -2.5, 2.5) * spread;
  // It aims at what a shell falling in that column meets first: a miss lands on the ground
  // beside the enemy, not on the nearest edge of its tank.
  const int column = Clamp_X(static_cast<int>(Round(Centre_X(target) + error)));

  const int weapon = Weaker_Weapon(p, kind, target);
  double distance = 0;
  if (!Nearest_Try(p, weapon, target, column, First_Contact(column), tries, m, plan, distance))
    return Escape_Plan(p, tries, m);
  plan.aim_error = error;
  // Even a true aim cannot come near: a way out, if it holds one.
  double true_distance = 0;
  Turn_Plan true_plan;
  Nearest_Try(p, weapon, target, Centre_X(target), Centre_Y(target), tries, m, true_plan, true_distance);
  if (true_distance > 40 && kind >= 2) Boxed_In_Plan(p, plan);
  return plan;
}

// ---- The tries

Shot_Trials::Shot_Trials() : saved_(Host_Frame(), Host_Frame() + Host_Screen_Width * Host_Screen_Height) {
  Without_Barrel();
  Measure_Clearance();
}

Shot_Trials::~Shot_Trials() { std::memcpy(Host_Frame(), saved_.data(), saved_.size()); }

// The chessboard distance from every pixel to the nearest that stops a shell: anything not sky,
// the side columns 0 and 319, the top row and the rows from 179 down, and the whole
// neighbourhood of the firing tank, where the barrel, its tip and the own ring change between
// tries.
void Shot_Trials::Measure_Clearance() {
  constexpr int W = Host_Screen_Width, H = Host_Screen_Height;
  const int p = CurrentPlayer;
  clearance_.assign(static_cast<std::size_t>(W * H), 255);
  const std::uint8_t* frame = Host_Frame();
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool own = x >= TankX(p) - 8 && x <= TankX(p) + 17 && y >= TankY(p) - 8 && y <= TankY(p) + 17;
      if (own || x < 1 || x > 318 || y < 1 || y > 178 || frame[y * W + x] != Colour_Sky)
        clearance_[static_cast<std::size_t>(y * W + x)] = 0;
    }
  // The border pixels are all stops, so the two passes look at neighbours inside the screen.
  std::uint8_t* d = clearance_.data();
  auto relax = [](std::uint8_t& v, std::uint8_t n) {
    if (n + 1 < v) v = static_cast<std::uint8_t>(n + 1);
  };
  for (int y = 1; y < H - 1; ++y)
    for (int x = 1; x < W - 1; ++x) {
      std::uint8_t& v = d[y * W + x];
      relax(v, d[y * W + x - 1]);
      relax(v, d[(y - 1) * W + x - 1]);
      relax(v, d[(y - 1) * W + x]);
      relax(v, d[(y - 1) * W + x + 1]);
    }
  for (int y = H - 2; y >= 1; --y)
    for (int x = W - 2; x >= 1; --x) {
      std::uint8_t& v = d[y * W + x];
      relax(v, d[y * W + x + 1]);
      relax(v, d[(y + 1) * W + x + 1]);
      relax(v, d[(y + 1) * W + x]);
      relax(v, d[(y + 1) * W + x - 1]);
    }
}

void Shot_Trials::Without_Barrel() {
  std::memcpy(Host_Frame(), saved_.data(), saved_.size());
  Put_Block(TankX(CurrentPlayer) - 2, TankY(CurrentPlayer) - 2, TankUnderBuffer.From(1), Block_Action::Copy);
  Draw_Player_Label(Colour_Sky);
  barrel_angle_ = -1;
}

bool Shot_Trials::Impact(int angle, int power, int& x, int& y) {
  const int p = CurrentPlayer;
  if (angle != barrel_angle_) {
    // The barrel as it will stand when fired, over the ground saved under it; the label goes
    // as firing takes it away.
    Without_Barrel();
    int px, py;
    Barrel_Pivot(p, px, py);
    const double r = angle * Degrees_To_Radians;
    Draw_Line(px, py, static_cast<int>(Round(px + std::cos(r) * 5.0)), static_cast<int>(Round(py - std::sin(r) * 5.0)),
              Colour_Barrel);
    barrel_angle_ = angle;
  }

  return Trial_Flight(angle, power, Max_Trial_Steps, clearance_.data(), x, y);
}
