// SPDX-License-Identifier: GPL-2.0-or-later
#include "pace_watch.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/computer.h"
#include "ai/kinds.h"
#include "ai/planner.h"
#include "core/state.h"

namespace pace {
namespace {
// Times a computer player's keys by wrapping its hand. The loop's take stamps a start, each key
// read goes to the real hand and is then measured, and the samples gather in vectors until Clear,
// for Print to summarise. One watch record serves the whole file, so a new take replaces the last.
// Use_Clock must come before the first take or key, as both call through this pointer.
double (*now_seconds)() = nullptr;

// The starting place is neither Shop nor Aiming, so keys before the first take add no sample. A
// last_shop_key of -1 means no key yet in this visit.
struct Watched {
  Hand_Place place = Hand_Place::Name_Entry;
  int player = 0, level = 0;
  double turn_began = 0, last_shop_key = -1;
  int angle = 0, power = 0;  // the aim as the turn began
} watched;

// Turns that moved the aim, and turns that fired as the aim stood (a tank that has no better
// shot than its last).
std::vector<double> shop_gaps, moved[Computer_Levels + 1], still[Computer_Levels + 1];

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Rounds to the nearest rank without interpolating: four samples at q 0.5 give 1.5 + 0.5 = 2,
  // the third smallest.
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

// "12 (0.300 s)" with a unit, "0.300 s" without.
std::string Shown(double value, double unit) {
  char text[64];
  if (unit > 0)
    std::snprintf(text, sizeof text, "%.0f (%.3f s)", value, value * unit);
  else
    std::snprintf(text, sizeof text, "%.3f s", value);
  return text;
}
}  // namespace

void Use_Clock(double (*seconds)()) { now_seconds = seconds; }

void Clear() {
  shop_gaps.clear();
  for (auto& v : moved) v.clear();
  for (auto& v : still) v.clear();
}

void Taken(Hand_Place place, int player) {
  // The -1 starts each shop visit afresh, so the time between two visits never counts as a gap.
  watched = Watched{place, player, PlayerKind(player), now_seconds(), -1, TankAngle(player), TankPower(player)};
}

void Key(const std::string& key) {
  const double now = now_seconds();
  if (watched.place == Hand_Place::Shop) {
    if (watched.last_shop_key >= 0) shop_gaps.push_back(now - watched.last_shop_key);
    watched.last_shop_key = now;
  }
  // The level test keeps the index inside the arrays, whose slot 0 stays empty.
  if (watched.place == Hand_Place::Aiming && key == " " && watched.level >= 1 && watched.level <= Computer_Levels) {
    const int p = watched.player;
    // Only the two ends are compared, so an aim that went away and came back counts as still.
    const bool aim_moved = TankAngle(p) != watched.angle || TankPower(p) != watched.power;
    (aim_moved ? moved : still)[watched.level].push_back(now - watched.turn_began);
  }
}

namespace {
bool Watch_Take(Hand_Place place, int player) {
  Taken(place, player);
  return Computer_Hand().take(place, player);
}
void Watch_Release(Hand_Place place) { Computer_Hand().release(place); }
std::string Watch_Key(const std::string& keyboard_key) {
  // The hand waits inside this read in the shop, so the key is timed after it returns.
  const std::string key = Computer_Hand().read_key(keyboard_key);
  Key(key);
  return key;
}
void Watch_Hold() { Computer_Hand().hold_keys(); }
void Watch_Mouse(bool visible) { Computer_Hand().mouse_shown(visible); }
void Watch_Limit(const Mouse_Limit& limit) { Computer_Hand().mouse_limit(limit); }
int Watch_X() { return Computer_Hand().mouse_x(); }
int Watch_Y() { return Computer_Hand().mouse_y(); }
int Watch_Left() { return Computer_Hand().mouse_left(); }
constexpr Player_Hand Watcher = {Watch_Take,  Watch_Release, Watch_Key, Watch_Hold, Watch_Mouse,
                                 Watch_Limit, Watch_X,       Watch_Y,   Watch_Left};
}  // namespace

const Player_Hand& Watching_Computer_Hand() { return Watcher; }

void Print(const char* heading, double unit) {
  // Without a unit the samples are already seconds, hence the factor 1.
  const double seconds = unit > 0 ? unit : 1;
  std::printf("%s\n", heading);
  std::printf("  shop keys apart: least %s, median %s, most %s, %zu gaps\n",
              Shown(Percentile(shop_gaps, 0), unit).c_str(), Shown(Percentile(shop_gaps, 0.5), unit).c_str(),
              Shown(Percentile(shop_gaps, 1), unit).c_str(), shop_gaps.size());
  for (int level = 1; level <= Computer_Levels; ++level) {
    const std::vector<double>& v = moved[level];
    std::vector<double> all = v;
    all.insert(all.end(), still[level].begin(), still[level].end());
    // Samples are scaled to seconds first: with unit 0.5, a sample of 4 is 2 s and counts.
    const auto within =
        std::count_if(all.begin(), all.end(), [&](double u) { return u * seconds >= 1.5 && u * seconds <= 4.0; });
    // The divisor is at least 1, so a level without turns prints 0 %.
    std::printf(
        "  turn, look to shot, %-7s quartiles %.2f / %.2f / %.2f s, most %.2f s, of %zu turns; %.2f s without moving "
        "the aim, %zu turns; %.0f %% of all in 1.5-4 s\n",
        Level_Rules_Of(level).name, Percentile(v, 0.25) * seconds, Percentile(v, 0.5) * seconds,
        Percentile(v, 0.75) * seconds, Percentile(v, 1) * seconds, v.size(), Percentile(still[level], 0.5) * seconds,
        still[level].size(),
        100.0 * static_cast<double>(within) / static_cast<double>(std::max<std::size_t>(1, all.size())));
  }
}

}  // namespace pace
