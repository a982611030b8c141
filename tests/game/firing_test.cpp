// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "battlefield/tanks.h"
#include "core/state.h"
#include "field.h"
#include "run_body.h"
#include "screen/graphics.h"
#include "weapons/firing.h"

namespace {
// The ground with player 1's tank on it at the left (not drawn), aiming low to the right so that
// shells land far from it; player 2 is out of the round. Three units of every weapon.
void Firing_Field() {
  field::Ground();
  NumPlayers = 2;
  TanksAlive = 1;
  CurrentPlayer = 1;
  TankModel(1) = 1;
  TankX(1) = 50;
  TankY(1) = 140;
  TankModel(2) = -1;
  TankAngle(1) = 45;
  TankPower(1) = 20;
  Wind = 0;
  Inventory.Fill(3);
  ShotX = ShotY = -77;
}

enum class Shot { Flies, None, Unknown };
}  // namespace

TEST(Firing, EachWeaponTakesItsUnitAndDoesWhatItsIndexSays) {
  struct Case {
    int weapon;
    int angle;
    Integer shield_before[2];  // strength, kind
    Integer shield_after[2];
    int angle_after;
    Shot shot;
    Integer keep_turn;
  };
  const std::vector<Case> cases = {
      {0, 45, {0, 0}, {0, 0}, 45, Shot::Flies, 0},
      {1, 45, {0, 0}, {2, 1}, 45, Shot::None, 0},
      {3, 45, {0, 0}, {4, 3}, 45, Shot::None, 0},
      {1, 45, {5, 4}, {2, 1}, 45, Shot::None, 0},  // a raised shield replaces the one up
      {5, 45, {0, 0}, {0, 0}, 45, Shot::Flies, 0},
      {8, 45, {0, 0}, {0, 0}, 45, Shot::Flies, 0},
      {14, 45, {0, 0}, {0, 0}, 45, Shot::Unknown, 1},
      {18, 90, {0, 0}, {0, 0}, 95, Shot::None, 0},
      {19, 90, {0, 0}, {0, 0}, 95, Shot::None, 0},
      {18, 45, {0, 0}, {0, 0}, 45, Shot::None, 0},
      {20, 45, {0, 0}, {0, 0}, 45, Shot::None, 0},  // past the known weapons: only the unit goes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weapon " << c.weapon << " at " << c.angle << " degrees");
    Integer tip_x = 0, tip_y = 0;
    const Game_Run run = Run_Body([&] {
      Firing_Field();
      TankAngle(1) = static_cast<Integer>(c.angle);
      ShieldStrength(1) = c.shield_before[0];
      ShieldKind(1) = c.shield_before[1];
      CurrentWeapon = static_cast<Integer>(c.weapon);
      Get_Barrel_Tip(tip_x, tip_y);
      Fire_Weapon();
    });
    // Checked on the state the run left, even if a later part of a weapon waits for the player.
    EXPECT_EQ(run.status, 0);
    for (int w = 1; w <= 32; ++w) EXPECT_EQ(Inventory(1, w), w == c.weapon ? 2 : 3) << "weapon " << w;
    EXPECT_EQ(ShotStartX, tip_x);
    EXPECT_EQ(ShotStartY, tip_y);
    EXPECT_EQ(ShieldStrength(1), c.shield_after[0]);
    EXPECT_EQ(ShieldKind(1), c.shield_after[1]);
    EXPECT_EQ(TankAngle(1), c.angle_after);
    if (c.shot == Shot::Flies) {
      EXPECT_GT(ShotX, 100);  // landed to the right, far from the tank
      EXPECT_EQ(ShotY, 150);
    }
    if (c.shot == Shot::None) {
      EXPECT_EQ(ShotX, -77);
      EXPECT_EQ(ShotY, -77);
    }
    EXPECT_EQ(KeepTurn, c.keep_turn);
    EXPECT_EQ(PreviewActive, c.keep_turn);
  }
}

TEST(Firing, TheSelfBlastIsCentredOnTheTankRoundedHalvesToEven) {
  struct Case {
    Integer tank_x, tank_y;
    Integer centre_x, centre_y;
  };
  for (const Case& c : {Case{10, 140, 14, 144}, Case{11, 141, 16, 146}}) {
    SCOPED_TRACE(testing::Message() << "tank at " << c.tank_x << "," << c.tank_y);
    Run_Body([&] {
      Firing_Field();
      TankX(1) = c.tank_x;
      TankY(1) = c.tank_y;
      CurrentWeapon = 10;
      Fire_Weapon();
    });
    EXPECT_EQ(Inventory(1, 10), 2);
    EXPECT_EQ(ShotX, c.centre_x);
    EXPECT_EQ(ShotY, c.centre_y);
  }
}
