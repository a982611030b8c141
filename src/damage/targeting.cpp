// SPDX-License-Identifier: GPL-2.0-or-later
#include "damage/targeting.h"

#include <string>

#include "battlefield/status_bar.h"
#include "battlefield/tanks.h"
#include "core/numeric.h"
#include "damage/damage.h"
#include "damage/settling.h"
#include "host/host.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screen/hand.h"
#include "screen/input.h"
#include "sound/sound.h"
#include "weapons/explosions.h"

namespace {
constexpr int Bomb_Colour = 7;
constexpr double Tick_Seconds = 1.5;

// The random free place is drawn as the game always drew it; a screen with little sky left
// gets a bounded number of draws, then every place in range is looked at once.
constexpr int Place_Draws = 4000;
constexpr int Place_X_Min = 15, Place_X_Max = 305, Place_Y_Min = 15, Place_Y_Max = 155;

bool In_Place_Range(int x, int y) {
  return x >= Place_X_Min && x <= Place_X_Max && y >= Place_Y_Min && y <= Place_Y_Max;
}

void Fill_Body(int i) { Fill_Box(TankX(i), TankY(i), TankX(i) + 9, TankY(i) + 9, Colour_Sky); }

// The leaving half of a teleport: the ring goes, the sound, the tank sparkles.
void Depart(int i) {
  Erase_Shield(i);
  Play_Sound(Sound_Id::Teleport);
  Sparkle_Tank(i);
}

// The arriving half at the tank's new place: the sound, the tank, its sparkle.
void Arrive(int i) {
  Play_Sound(Sound_Id::Teleport);
  Draw_Tank(i);
  Sparkle_Tank(i);
}

// A tank moved to a random free place (left where it is when there is none) and redrawn.
void Reappear_At_Random(int i) {
  Random_Free_Place(TankX(i), TankY(i));
  Arrive(i);
  Draw_Tank(i);  // puts back the pixels the sparkle blackened
  Settle_Tanks();
}
}  // namespace

bool Prompt_Target(const Target_Prompt& prompt, Integer& x, Integer& y) {
  Draw_Panel(0, 179, 319, 199);
  Draw_Text_Centred("SELECT YOUR TARGET", 186, Colour_Text);
  const Hand_Scope hand(Hand_Place::Target, CurrentPlayer);
  for (bool first = true;; first = false) {
    Show_Mouse();
    if (first || prompt.confine_each_try) Limit_Mouse(prompt.x_min, prompt.y_min, prompt.x_max, prompt.y_max);
    int mouse_x = 0, mouse_y = 0;
    for (;;) {
      mouse_x = Get_Mouse_X();
      if (prompt.read_row) mouse_y = Get_Mouse_Y();
      if (Get_Mouse_Left() == 1) break;  // taken as soon as it is down, not on release
      if (prompt.esc_gives_up && Read_Key() == "\x1b") {
        Hide_Mouse();
        return false;
      }
    }
    Hide_Mouse();
    const Integer column = To_Integer(mouse_x / 2.0);
    if (!prompt.accept || prompt.accept(column, mouse_y)) {
      x = column;
      if (prompt.read_row) y = static_cast<Integer>(mouse_y);
      return true;
    }
    // A button held on a rejected spot is found down again at the next poll: a short pause
    // keeps that from spinning, and dragging onto a spot that passes still takes it.
    Wait_Delay(1);
  }
}

void Sparkle_Tank(int i) {
  for (int round = 0; round < 300; ++round) {
    Integer x = static_cast<Integer>(TankX(i) + Random_Int(0, 10));
    Integer y = static_cast<Integer>(TankY(i) + Random_Int(0, 10));
    const int c = Read_Point(x, y);
    // Only tank pixels (and those already blackened) flicker; a point off the screen would be
    // plotted onto its edge.
    if (c == Colour_Sky || c == Colour_Land || c == -1) continue;
    Plot_Pixel(x, y, Random_Int(1, 255));
    Wait_Delay(0.25);
    Plot_Pixel(x, y, Colour_Black);
  }
}

bool Solid_Block(int x, int y, int colour) {
  for (int j = 0; j <= 9; ++j)
    for (int i = 0; i <= 9; ++i)
      if (Read_Point(x + i, y + j) != colour) return false;
  return true;
}

bool Free_Place(int x, int y) { return Solid_Block(x, y, Colour_Sky); }

bool Random_Free_Place(Integer& x, Integer& y) {
  for (int draw = 0; draw < Place_Draws; ++draw) {
    const int px = Random_Int(0, 320);
    const int py = Random_Int(0, 179);
    if (!In_Place_Range(px, py) || !Free_Place(px, py)) continue;
    x = static_cast<Integer>(px);
    y = static_cast<Integer>(py);
    return true;
  }
  // So little sky that the draws found none: count the free places in range and take one.
  int count = 0;
  for (int py = Place_Y_Min; py <= Place_Y_Max; ++py)
    for (int px = Place_X_Min; px <= Place_X_Max; ++px) count += Free_Place(px, py) ? 1 : 0;
  if (count == 0) return false;
  int pick = Random_Int(0, count);
  for (int py = Place_Y_Min; py <= Place_Y_Max; ++py) {
    for (int px = Place_X_Min; px <= Place_X_Max; ++px) {
      if (!Free_Place(px, py) || pick-- > 0) continue;
      x = static_cast<Integer>(px);
      y = static_cast<Integer>(py);
      return true;
    }
  }
  return false;
}

int Enemy_Tank_At(int x, int y) {
  for (int t = 1; t <= NumPlayers; ++t)
    if (TankModel(t) != -1 && t != CurrentPlayer && In_Hit_Box(t, x, y)) return t;
  return 0;
}

void Teleport_Random(int i) {
  Erase_Aim(i);  // the saved ground goes back over the barrel
  Depart(i);
  Fill_Body(i);
  Reappear_At_Random(i);
}

void Teleport_To_Target(int i) {
  Erase_Aim(i);
  Integer x = 0, y = 0;
  Prompt_Target({.x_min = 10, .y_min = 10, .x_max = 600, .y_max = 158, .accept = Free_Place}, x, y);
  Depart(i);
  Erase_Tank(i);
  TankX(i) = x;
  TankY(i) = y;
  Arrive(i);
  Draw_Tanks();  // this tank too, with the pixels the sparkle blackened
  Settle_Tanks();
}

void Teleport_Enemy() {
  Integer x = 0, y = 0;
  Prompt_Target({.confine_each_try = true, .accept = [](int cx, int cy) { return Enemy_Tank_At(cx, cy) != 0; }}, x, y);
  const int t = Enemy_Tank_At(x, y);
  // The firer's barrel stays on the screen until Settle_Tanks takes it away.
  Erase_Tank(t);
  Depart(t);  // the tank is already gone: its sparkle finds only sky and land
  Fill_Body(t);
  Reappear_At_Random(t);
}

void Drop_Time_Bomb() {
  Integer x = 0, y = 0;
  Prompt_Target({.read_row = false}, x, y);
  // The bomb falls a row at a time until something other than sky is under it: land, a tank,
  // a ring, or at the latest the status bar. Its first plot turns a column of 320 into 319.
  Integer rest = 0;
  for (Integer row = 0; row <= 199; ++row) {
    Plot_Pixel(x, row, Bomb_Colour);
    Wait_Delay(1.0 / ShootSpeed);
    rest = row;
    if (Read_Point(x, row + 1) != Colour_Sky) break;
    Plot_Pixel(x, row, Colour_Sky);
  }
  Plot_Pixel(x, rest, Bomb_Colour);

  const int ticks = Random_Int(3, 7);
  for (int k = 0; k < ticks; ++k) {
    // A pause of its own length on the host's steady clock, not a reading of the time of day.
    Wait_Delay(Tick_Seconds / Host_Delay_Unit_Seconds);
    Play_Sound(Sound_Id::Tick);
  }

  const int outcome = Random_Int(1, 7);
  if (outcome == 3 || outcome == 5) {  // a dud: gone without a trace
    Play_Sound(Sound_Id::Dud);
    Plot_Pixel(x, rest, Colour_Sky);
    return;
  }
  ShotX = x;
  ShotY = rest;
  Explode_Blast();
}
