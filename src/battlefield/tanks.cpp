// SPDX-License-Identifier: GPL-2.0-or-later
#include "battlefield/tanks.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "core/ending.h"
#include "core/files.h"
#include "core/numeric.h"
#include "screen/graphics.h"

namespace {
constexpr double Launch_Length = 7.0;  // pivot to the shot's start point
constexpr double Barrel_Length = 5.0;  // pivot to the end of the drawn barrel
constexpr int Looks = 4;
constexpr int Block_Size = 52;  // words of one 10 x 10 block
constexpr std::size_t Tank_File_Bytes = Looks * 2 * Block_Size * 2;

std::span<const Integer> Tank_Block(int look, int layer) { return TankSprite.From(1, look, layer).first(Block_Size); }
}  // namespace

// A missing, short or damaged tank file ends the game with a message naming it: without the
// tanks there is nothing to play, and drawing zeroed blocks would only leave invisible tanks.
void Load_Graphics() {
  const std::string file = Read_Needed_File(Tank_File, 64 * 1024);
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  if (file.size() < Tank_File_Bytes)
    Fatal_Error(std::string("File too short: ") + Tank_File + " (" + std::to_string(file.size()) + " of " +
                std::to_string(Tank_File_Bytes) + " bytes)");

  std::size_t at = 0;
  for (int look = 1; look <= Looks; ++look) {
    for (int layer = 1; layer <= 2; ++layer) {
      for (int word = 1; word <= Block_Size; ++word, at += 2)
        TankSprite(word, look, layer) =
            static_cast<Integer>(static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
      if (TankSprite(1, look, layer) != 80 || TankSprite(2, look, layer) != 10)
        Fatal_Error(std::string("File damaged: ") + Tank_File + " (look " + std::to_string(look) + " is not 10 x 10)");
    }
  }
}

void Draw_Tank(int player) {
  const int look = TankModel(player);
  Put_Block(TankX(player), TankY(player), Tank_Block(look, 2), Block_Action::And);
  Put_Block(TankX(player), TankY(player), Tank_Block(look, 1), Block_Action::Xor);
}

void Draw_Tanks() {
  for (int i = 1; i <= NumPlayers; ++i) {
    if (TankModel(i) <= 0) continue;
    Draw_Tank(i);
    if (ShieldKind(i) > 0) Draw_Shield(i);
  }
}

void Shield_Ring_Point(int player, int k, int& x, int& y) {
  const double r = (k * 6) * Degrees_To_Radians;
  x = static_cast<int>(Round(TankX(player) + 4.5 + std::cos(r) * ShieldRadius));
  y = static_cast<int>(Round(TankY(player) + 4.5 - std::sin(r) * ShieldRadius));
}

void Draw_Shield(int player) {
  if (ShieldStrength(player) == 0) return;
  for (int k = 0; k < 60; ++k) {
    int x, y;
    Shield_Ring_Point(player, k, x, y);
    if (Read_Point(x, y) != Colour_Sky) continue;  // the ring never covers land, tanks or text
    Integer px = static_cast<Integer>(x), py = static_cast<Integer>(y);
    Plot_Pixel(px, py, ShieldStrength(player) * 2 + 15);
  }
}

void Barrel_Pivot(int player, int& px, int& py) {
  switch (TankModel(player)) {
    case 1:
    case 3:
      px = TankX(player) + 5;
      py = TankY(player) + 3;
      break;
    case 2:
    case 4:
      px = TankX(player) + 6;
      py = TankY(player) + 3;
      break;
    default:
      px = 0;
      py = 0;
      break;
  }
}

void Get_Barrel_Tip(Integer& x, Integer& y) {
  int px, py;
  Barrel_Pivot(CurrentPlayer, px, py);
  const double r = TankAngle(CurrentPlayer) * Degrees_To_Radians;
  x = To_Integer(px + std::cos(r) * Launch_Length);
  y = To_Integer(py - std::sin(r) * Launch_Length);
}

void Erase_Barrel() {
  int px, py;
  Barrel_Pivot(CurrentPlayer, px, py);
  const double r = TankAngle(CurrentPlayer) * Degrees_To_Radians;
  Draw_Line(px, py, static_cast<int>(Round(px + std::cos(r) * Barrel_Length)),
            static_cast<int>(Round(py - std::sin(r) * Barrel_Length)), Colour_Sky);
  if (TankModel(CurrentPlayer) > 0) Draw_Tank(CurrentPlayer);  // the shield ring stays as it is
}
