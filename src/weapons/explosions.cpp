// SPDX-License-Identifier: GPL-2.0-or-later
#include "weapons/explosions.h"

#include "battlefield/tanks.h"
#include "core/numeric.h"
#include "damage/damage.h"
#include "damage/settling.h"
#include "screen/graphics.h"
#include "sound/sound.h"

namespace {
constexpr int Ring_Red = 4;
constexpr int Ring_White = 15;

// What tells the members of the family apart, up to the rings' end.
struct Blast {
  int rings = 0;   // R: rings of radius 1..R
  int colour = 0;  // of the growing rings
  Sound_Id sound = Sound_Id::Boom_1;
  double ring_delay = 0;       // Wait_Delay factor after each growing ring
  bool centre_pixel = true;    // paint the centre sky first, which also clamps it onto the screen
  bool bar_every_ring = true;  // the status bar is put back after every ring, not once at the end
  bool clearing = true;        // sky rings over the growing ones: the crater
  double clearing_delay = 0;   // Wait_Delay factor after each clearing ring
  bool flash = false;          // the palette brightens before each growing ring
};

// A delay stated in loop counts, as the factor Wait_Delay takes.
double Counts(double counts) { return DelayCount > 0 ? counts / DelayCount : 0.0; }

// Each ring is two outlines a pixel apart; the rings of radius 1..R together fill the ellipse.
void Ring(int cx, int cy, int r, int colour) {
  Draw_Circle(cx, cy, static_cast<Single>(r), colour);
  Draw_Circle(cx + 1, cy, static_cast<Single>(r), colour);
}

// The rings keep off the status bar: it is saved first and put back over them.
void Restore_Bar() { Put_Block(0, 179, StatusBarSave.From(1), Block_Action::Copy); }

// The frame up to the redrawn tanks; damage and settling are each member's own.
void Run_Rings(const Blast& b, Integer& cx, Integer& cy) {
  Get_Block(0, 179, 319, 199, StatusBarSave.From(1));
  if (b.centre_pixel) Plot_Pixel(cx, cy, Colour_Sky);
  Play_Sound(b.sound);
  for (int r = 1; r <= b.rings; ++r) {
    if (b.flash) Shift_Palette(4);
    Ring(cx, cy, r, b.colour);
    Wait_Delay(b.ring_delay);
    if (b.bar_every_ring) Restore_Bar();
  }
  if (b.clearing) {
    for (int r = 1; r <= b.rings; ++r) {
      Ring(cx, cy, r, Colour_Sky);
      if (b.bar_every_ring) Restore_Bar();
      if (b.clearing_delay > 0) Wait_Delay(b.clearing_delay);
    }
  }
  if (!b.bar_every_ring) Restore_Bar();
  if (b.flash) {
    Reset_Palette();
    Set_Palette(Colour_Sky, SkyColour);
  }
  Draw_Tanks();
}

void Settle(double radius, Integer cx, Integer cy) {
  Settle_Dirt(radius, cx, cy);
  Settle_Tanks();
  Draw_Tanks();
}

// One of the first `kinds` explosion sounds, at random.
Sound_Id Boom_Sound(int kinds = 4) {
  return static_cast<Sound_Id>(Random_Int(static_cast<int>(Sound_Id::Boom_1), kinds));
}
}  // namespace

void Explode() {
  const int es = ExplosionSize;
  Run_Rings({.rings = es, .colour = Ring_Red, .sound = Boom_Sound(), .ring_delay = 2, .bar_every_ring = false}, ShotX,
            ShotY);
  Apply_Hit_Damage();
  Settle(es, ShotX, ShotY);
}

void Explode_Small() {
  const int es = ExplosionSize;
  Run_Rings({.rings = static_cast<int>(Round(es / 2.0)),
             .colour = Ring_Red,
             .sound = Boom_Sound(),
             .ring_delay = Counts(Round(DelayCount / 2.0)),
             .bar_every_ring = false},
            ShotX, ShotY);
  Apply_Hit_Damage();
  Settle(es / 2.0, ShotX, ShotY);
}

void Dirt_Burst(double factor) {
  const int es = ExplosionSize;
  Run_Rings({.rings = static_cast<int>(Round(es * factor)),
             .colour = Colour_Land,
             .sound = Boom_Sound(),
             .ring_delay = 1,
             .clearing = false},
            ShotX, ShotY);
  Settle(es * factor + 2, ShotX, ShotY);
}

void Flash_Burst(double factor) {
  const int es = ExplosionSize;
  Run_Rings({.rings = static_cast<int>(Round(es * factor)),
             .colour = Ring_White,
             .sound = Sound_Id::Boom_4,
             .ring_delay = 3,
             .clearing_delay = Counts(Round(DelayCount * 0.5)),
             .flash = true},
            ShotX, ShotY);
  Apply_Blast_Damage(es * factor);
  Settle(es * factor + 2, ShotX, ShotY);
}

void Explode_Blast() {
  const int es = ExplosionSize;
  Run_Rings({.rings = es, .colour = Ring_Red, .sound = Boom_Sound(), .ring_delay = 1, .centre_pixel = false}, ShotX,
            ShotY);
  Apply_Blast_Damage(es);
  Settle(es, ShotX, ShotY);
}

void Explode_Self(Integer& cx, Integer& cy) {
  const int es = ExplosionSize;
  Run_Rings({.rings = 2 * es, .colour = Ring_Red, .sound = Boom_Sound(2), .ring_delay = 2}, cx, cy);
  // The damage rule reads the centre from the shot's position: the firer's own centre.
  ShotX = cx;
  ShotY = cy;
  Apply_Blast_Damage(2.0 * es);
  Settle(2.0 * es + 2, cx, cy);
}
