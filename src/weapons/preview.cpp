// SPDX-License-Identifier: GPL-2.0-or-later
#include "weapons/preview.h"

#include <algorithm>

#include "battlefield/player_label.h"
#include "battlefield/tanks.h"
#include "core/state.h"
#include "screen/graphics.h"
#include "weapons/flight.h"

namespace {
constexpr int Mark_Colour = 4;

// The real flight's path from the barrel tip, all at once: no delay, nothing drawn but the own
// ring where the path crosses it, leaving ShotX/ShotY at the first stop. Unlike the flight it
// also stops above the screen, where Read_Point gives -1. Every probe ends: with power 1 or
// more the shell moves, and sooner or later leaves the rows 0..178 or the columns 1..318.
// At power 0 nothing at all is done.
template <class Final_Action>
void Probe(Final_Action final_action) {
  const int p = CurrentPlayer;
  if (TankPower(p) < 1) return;
  Draw_Player_Label(Colour_Sky);  // the label is no obstacle
  Integer x0 = 0, y0 = 0;
  Get_Barrel_Tip(x0, y0);
  Launch_Shell();
  for (;; FlightTime += Flight_Time_Step) {
    Path_Point(x0, y0, FlightTime, ShotX, ShotY);
    if (Own_Shield_Hit(ShotX, ShotY, p)) {
      // A ring point off the screen is left alone rather than clamped onto the edge.
      if (Read_Point(ShotX, ShotY) >= 0) {
        Integer x = ShotX, y = ShotY;
        Plot_Pixel(x, y, ShieldStrength(p) * 2 + 15);
      }
      continue;
    }
    if (ShotY > 178 || ShotX > 318 || ShotX < 1 || Read_Point(ShotX, ShotY) != Colour_Sky) break;
  }
  final_action();
  Land_Shell();
  Draw_Player_Label(Colour_Text);
}
}  // namespace

void Show_Preview_Mark() {
  Probe([] {
    // What the mark covers is remembered at the pixel it is clamped onto: a stop off the screen
    // is marked at the edge, often on land, which must come back as land.
    const int x = std::clamp<int>(ShotX, 0, 319), y = std::clamp<int>(ShotY, 0, 199);
    PreviewMarkColour = static_cast<Integer>(Read_Point(x, y));
    PreviewMarkX = ShotX;
    PreviewMarkY = ShotY;
    Plot_Pixel(ShotX, ShotY, Mark_Colour);  // clamped: a stop above the screen is marked in row 0
  });
}

void Erase_Preview_Mark() {
  Probe([] {
    // The mark's place is kept as the probe found it; only the plot is clamped, onto the pixel
    // whose colour was remembered.
    Integer x = PreviewMarkX, y = PreviewMarkY;
    Plot_Pixel(x, y, PreviewMarkColour & 0xFF);
  });
}
