// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battlefield/tanks.h"
#include "core/state.h"
#include "harness.h"
#include "host/host.h"
#include "screen/graphics.h"

namespace {
// Checks how tanks, barrels and shield rings are painted, and how the shipped tank pictures are
// loaded, by comparing single pixels of the 320-pixel-wide frame with colours worked out from
// coordinates. The fixture tests give looks made-up pictures, fill the global tank state, call one
// drawing routine and read the host's frame directly. The TankFile tests instead read the picture
// file's raw bytes as the reference and run the real loader and drawing through Run_Game, then
// inspect that run's frame, status or console. Since the tank state is global, each test sets what
// it relies on before it draws.
int At(int x, int y) { return Host_Frame()[y * 320 + x]; }

// Gives a look a picture: '#' a tank pixel of the colour, '.' transparent.
void Set_Look(int look, const std::vector<std::string>& rows, int colour) {
  // Both layers get the same header, 80 and 10, that the shipped file is checked for below.
  TankSprite(1, look, 1) = TankSprite(1, look, 2) = 80;
  TankSprite(2, look, 1) = TankSprite(2, look, 2) = 10;
  for (int i = 0; i < 100; ++i) {
    // Pixels run row by row, so i = 38 is row 3, column 8; the picture must have ten rows of ten
    // characters.
    const bool tank = rows[static_cast<std::size_t>(i / 10)][static_cast<std::size_t>(i % 10)] == '#';
    // A transparent pixel is image 0 with mask 255, which keeps the background; a tank pixel has
    // mask 0, so its image colour replaces what was there.
    const int image = tank ? colour : 0, mask = tank ? 0 : 255;
    auto set = [&](int layer, int v) {
      // Each word holds two pixels, the even one in the low byte. Pixels 38 and 39 share word 3 +
      // 19 = 22, so each write must keep the other byte.
      auto& word = TankSprite(3 + i / 2, look, layer);
      const auto w = static_cast<std::uint16_t>(word);
      word = static_cast<Integer>(i % 2 == 0 ? (w & 0xFF00) | v : (w & 0x00FF) | (v << 8));
    };
    set(1, image);
    set(2, mask);
  }
}

// A picture without transparent pixels: the whole 10 x 10 box takes one colour, so expected pixels
// follow from coordinates alone.
const std::vector<std::string> Full(10, "##########");

class Tanks : public ::testing::Test {
 protected:
  void SetUp() override {
    Assign_Defaults();
    Set_Graphics_Mode();
    Fill_Box(0, 0, 319, 199, Colour_Sky);
    // Every tank starts out destroyed, so a test sees only the tanks it places itself.
    for (int i = 1; i <= 8; ++i) TankModel(i) = -1;
  }
};
}  // namespace

// The pivot is at offset (5, 3) for looks 1 and 3 and (6, 3) for looks 2 and 4, and screen rows
// grow downwards. Look 1 at 45 degrees: 7 * 0.707 = 4.95, so (105 + 4.95, 53 - 4.95) rounds to
// (110, 48).
TEST_F(Tanks, BarrelTipIsSevenPixelsFromThePivot) {
  const struct {
    int look, angle, x, y;  // expected tip, for a tank at (100, 50)
  } cases[] = {
      {1, 0, 112, 53},  {1, 90, 105, 46}, {1, 180, 98, 53},  {3, 0, 112, 53},  {2, 0, 113, 53},
      {2, 90, 106, 46}, {2, 180, 99, 53}, {4, 180, 99, 53},  {1, 45, 110, 48}, {2, 135, 101, 48},
      {-1, 0, 7, 0},    {-1, 90, 0, -7},  // no look: the pivot is (0, 0)
  };
  for (const auto& c : cases) {
    // Using player 3 shows that the tip follows CurrentPlayer and not simply the first tank.
    CurrentPlayer = 3;
    TankX(3) = 100, TankY(3) = 50, TankModel(3) = static_cast<Integer>(c.look);
    TankAngle(3) = static_cast<Integer>(c.angle);
    // No case expects -99, so an output that is left unwritten fails.
    Integer x = -99, y = -99;
    Get_Barrel_Tip(x, y);
    EXPECT_EQ(x, c.x) << "look " << c.look << " angle " << c.angle;
    EXPECT_EQ(y, c.y) << "look " << c.look << " angle " << c.angle;
  }
}

// On land, so that every pixel the erase line paints shows as sky.
TEST_F(Tanks, EraseBarrelAtAngleZeroPaintsPivotRowAndRedrawsTheTank) {
  // Row 3 of the picture has a gap at column 8, which must stay sky after the redraw.
  std::vector<std::string> picture = Full;
  picture[3] = "########.#";
  for (int look : {1, 2}) {
    Fill_Box(0, 0, 319, 199, Colour_Land);
    Set_Look(look, picture, 40);
    CurrentPlayer = 1, TankX(1) = 100, TankY(1) = 50, TankModel(1) = static_cast<Integer>(look), TankAngle(1) = 0;
    Draw_Tank(1);
    const int pivot = look == 1 ? 105 : 106;
    Draw_Line(pivot, 53, pivot + 5, 53, Colour_Barrel);  // as the aiming display leaves it
    Erase_Barrel();
    // The scan reaches five pixels beyond the tank on each side, to catch paint outside the line
    // and the picture.
    for (int y = 45; y < 65; ++y)
      for (int x = 95; x < 115; ++x) {
        const bool in_tank = x >= 100 && x <= 109 && y >= 50 && y <= 59;
        const bool on_line = y == 53 && x >= pivot && x <= pivot + 5;
        int expected = Colour_Land;
        // The gap at (108, 53) falls through to the line test: the erase painted it sky, and the
        // transparent pixel leaves that showing. Column 110, just past the tank's right edge at
        // 109, is sky for the same reason without any redraw.
        if (in_tank && !(y == 53 && x == 108)) expected = 40;
        else if (on_line) expected = Colour_Sky;
        ASSERT_EQ(At(x, y), expected) << "look " << look << " at " << x << "," << y;
      }
  }
  // A destroyed tank: the line goes, nothing is redrawn.
  Fill_Box(0, 0, 319, 199, Colour_Land);
  // Without a look the pivot is (0, 0), so the angle-0 line covers columns 0 to 5 of row 0 and
  // column 6 must still be land.
  TankModel(1) = -1;
  Erase_Barrel();
  for (int x = 0; x <= 6; ++x) EXPECT_EQ(At(x, 0), x <= 5 ? Colour_Sky : Colour_Land) << x;
  EXPECT_EQ(At(100, 50), Colour_Land);
}

TEST_F(Tanks, DrawTanksSkipsTheDeadAndDrawsRingsOnlyForShieldKinds) {
  Set_Look(1, Full, 40);
  Set_Look(2, Full, 44);
  NumPlayers = 5;
  auto place = [](int p, int x, int y, int look, int kind, int strength) {
    TankX(p) = static_cast<Integer>(x), TankY(p) = static_cast<Integer>(y), TankModel(p) = static_cast<Integer>(look);
    ShieldKind(p) = static_cast<Integer>(kind), ShieldStrength(p) = static_cast<Integer>(strength);
  };
  place(1, 30, 50, 1, 1, 2);    // shielded: ring colour 19
  place(2, 130, 50, -1, 1, 3);  // destroyed, shield values left over
  place(3, 230, 50, 2, 0, 2);   // a strength but no shield kind: no ring
  place(4, 100, 120, 1, 0, 0);  // 4 and 5 overlap: the later player's pixels win
  place(5, 105, 120, 2, 0, 0);
  place(6, 200, 120, 1, 1, 1);  // beyond NumPlayers
  Draw_Tanks();

  // Only player 1 should get a ring. The 60 points round to 54 distinct pixels, as some neighbours
  // land on the same one.
  std::set<std::pair<int, int>> ring;
  for (int k = 0; k < 60; ++k) {
    int x, y;
    Shield_Ring_Point(1, k, x, y);
    ring.insert({x, y});
  }
  EXPECT_EQ(ring.size(), 54u);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // Whatever no branch names must stay sky, which covers tank 2 with its leftover shield, a
      // ring around tank 3, and tank 6. Tank 4 shows only in columns 100 to 104 because tank 5 is
      // drawn over the rest.
      int expected = Colour_Sky;
      if (x >= 30 && x <= 39 && y >= 50 && y <= 59) expected = 40;
      else if (ring.count({x, y})) expected = 19;
      else if (x >= 230 && x <= 239 && y >= 50 && y <= 59) expected = 44;
      else if (x >= 100 && x <= 104 && y >= 120 && y <= 129) expected = 40;
      else if (x >= 105 && x <= 114 && y >= 120 && y <= 129) expected = 44;
      ASSERT_EQ(At(x, y), expected) << x << "," << y;
    }
}

TEST_F(Tanks, ShieldRingLiesNinePixelsOutAndTakesOnlySky) {
  // Exact halves go to the even neighbour: ring point 0 of a tank at (101, 101) is at
  // Round(114.5), Round(105.5); point 15 (90 degrees) just below the half at x.
  TankX(1) = 101, TankY(1) = 101;
  int x, y;
  // Points are 6 degrees apart on a circle of radius 9 around the tank's centre, here (105.5,
  // 105.5); point 15 is therefore straight up.
  Shield_Ring_Point(1, 0, x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(114, 106));
  Shield_Ring_Point(1, 15, x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(105, 96));

  // A tank half buried in land, a text pixel on one ring point: the dots show only in the sky.
  Set_Look(1, Full, 40);
  TankX(1) = 100, TankY(1) = 100, TankModel(1) = 1, ShieldKind(1) = 1, ShieldStrength(1) = 4;
  Fill_Box(0, 105, 319, 199, Colour_Land);
  Draw_Tank(1);
  Shield_Ring_Point(1, 20, x, y);  // up and to the left, in the sky
  Host_Frame()[y * 320 + x] = Colour_Text;
  // The snapshot comes after the tank and the text pixel but before the ring, so any later
  // difference is the ring's doing.
  std::vector<std::uint8_t> before(Host_Frame(), Host_Frame() + 64000);
  Draw_Shield(1);

  int dots = 0;
  for (int k = 0; k < 60; ++k) {
    Shield_Ring_Point(1, k, x, y);
    const int was = before[static_cast<std::size_t>(y * 320 + x)];
    // An expected dot is copied into the snapshot. A second ring point on the same pixel then no
    // longer finds sky and is not counted twice, and the final comparison finds only changes
    // outside the expected dots.
    if (was == Colour_Sky) {
      EXPECT_EQ(At(x, y), 4 * 2 + 15) << k;
      before[static_cast<std::size_t>(y * 320 + x)] = static_cast<std::uint8_t>(At(x, y));
      ++dots;
    }
    // The hit box is one pixel larger than the 10 x 10 body on every side.
    EXPECT_FALSE(x >= 99 && x <= 110 && y >= 99 && y <= 110) << "ring point " << k << " inside the hit box";
  }
  // Land from row 105 down hides the lower part of the ring, so clearly fewer than 60 dots are
  // left.
  EXPECT_GT(dots, 20);
  EXPECT_LT(dots, 40);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), Host_Frame()));  // nothing else changed

  // Strength 0: no ring at all.
  ShieldStrength(1) = 0;
  // Refilling the upper rows removes the old ring and the text pixel, but also the tank's upper
  // half, hence the redraw before the new snapshot.
  Fill_Box(0, 0, 319, 104, Colour_Sky);
  Draw_Tank(1);
  const std::vector<std::uint8_t> clean(Host_Frame(), Host_Frame() + 64000);
  Draw_Shield(1);
  EXPECT_TRUE(std::equal(clean.begin(), clean.end(), Host_Frame()));
}

namespace {
// Reads the raw bytes without going through Load_Graphics, so the reference does not depend on the
// loader under test. A file that cannot be opened gives an empty vector, so callers assert the
// size of 832 before indexing.
std::vector<unsigned char> Shipped_Tank_File() {
  std::ifstream in(std::string(ORDNAX_DATA_DIR) + "/MISC/GRA.DAT", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Pixel i (0..99) of layer 0 (image) or 1 (mask) of a look in the file.
int File_Pixel(const std::vector<unsigned char>& file, int look, int layer, int i) {
  // Each layer is a block of 104 bytes, a 4-byte header and 100 pixels, with a look's image before
  // its mask. Pixel 35 of look 2's mask is at 3 * 104 + 4 + 35 = 351.
  return file[static_cast<std::size_t>(((look - 1) * 2 + layer) * 104 + 4 + i)];
}

// Four tanks in the sky, four more half sunk into the land that starts at row 100.
void Draw_Shipped_Tanks() {
  Assign_Defaults();
  Set_Graphics_Mode();
  Load_Graphics();
  Fill_Box(0, 0, 319, 99, Colour_Sky);
  Fill_Box(0, 100, 319, 199, Colour_Land);
  NumPlayers = 8;
  for (int p = 1; p <= 8; ++p) {
    // Looks repeat after four players, so player 5 has look 1 again and each look is drawn once in
    // the sky and once across the land's edge.
    TankModel(p) = static_cast<Integer>((p - 1) % 4 + 1);
    TankX(p) = static_cast<Integer>(20 + 30 * p);
    TankY(p) = static_cast<Integer>(p <= 4 ? 40 : 95);
  }
  Draw_Tanks();
}
}  // namespace

TEST(TankFile, ShippedLooksFollowTheMaskConvention) {
  const std::vector<unsigned char> file = Shipped_Tank_File();
  ASSERT_EQ(file.size(), 832u);
  const int pivot_x[] = {5, 6, 5, 6};
  for (int look = 1; look <= 4; ++look) {
    for (int layer = 0; layer < 2; ++layer) {
      const std::size_t at = static_cast<std::size_t>(((look - 1) * 2 + layer) * 104);
      // Header values are two bytes, low byte first.
      EXPECT_EQ(file[at] | file[at + 1] << 8, 80);
      EXPECT_EQ(file[at + 2] | file[at + 3] << 8, 10);
    }
    int pixels = 0;
    for (int i = 0; i < 100; ++i) {
      const int image = File_Pixel(file, look, 0, i), mask = File_Pixel(file, look, 1, i);
      ASSERT_TRUE(mask == 0 || mask == 255) << "look " << look << " pixel " << i;
      if (mask == 255) {
        EXPECT_EQ(image, 0) << "look " << look << " pixel " << i;
      } else {
        ++pixels;
        // A tank pixel in the sky's colour would be taken for sky by the shield ring, which paints
        // only there. The odd values 17 to 25 are the ring colours, strength * 2 + 15 for
        // strengths 1 to 5.
        EXPECT_TRUE(image != 0 && image != Colour_Land && image != Colour_Sky && image != Colour_Barrel &&
                    image != Colour_Hidden_Text &&
                    !(image >= 17 && image <= 25 && image % 2 == 1))
            << "look " << look << " pixel " << i << " colour " << image;
      }
    }
    EXPECT_GT(pixels, 40) << "look " << look;
    EXPECT_EQ(File_Pixel(file, look, 1, 3 * 10 + pivot_x[look - 1]), 0) << "look " << look << ": no turret at the pivot";
  }
  // Four different looks.
  for (int a = 1; a <= 4; ++a)
    for (int b = a + 1; b <= 4; ++b)
      EXPECT_NE(std::vector<unsigned char>(file.begin() + (a - 1) * 208, file.begin() + a * 208),
                std::vector<unsigned char>(file.begin() + (b - 1) * 208, file.begin() + b * 208));
}

TEST(TankFile, DrawTanksShowsTheTankOverLandAndSkyAndKeepsTheBackground) {
  const std::vector<unsigned char> file = Shipped_Tank_File();
  ASSERT_EQ(file.size(), 832u);
  const Game_Run run = Run_Game("", Draw_Shipped_Tanks);
  ASSERT_EQ(run.status, 0);
  for (int p = 1; p <= 8; ++p) {
    // These positions repeat the formulas in Draw_Shipped_Tanks and must change together with
    // them.
    const int look = (p - 1) % 4 + 1, tx = 20 + 30 * p, ty = p <= 4 ? 40 : 95;
    for (int y = ty - 3; y < ty + 13; ++y)
      for (int x = tx - 3; x < tx + 13; ++x) {
        // The background depends on the row alone. For a tank at row 95, transparent pixels show
        // sky down to row 99 and land from row 100.
        int expected = y >= 100 ? Colour_Land : Colour_Sky;
        if (x >= tx && x < tx + 10 && y >= ty && y < ty + 10) {
          const int i = (y - ty) * 10 + (x - tx);
          if (File_Pixel(file, look, 1, i) == 0) expected = File_Pixel(file, look, 0, i);
        }
        ASSERT_EQ(run.Pixel(x, y), expected) << "tank " << p << " at " << x << "," << y;
      }
  }
}

TEST(TankFile, MissingShortOrDamagedFileEndsTheGameNamingIt) {
  using Prepare = void (*)(const std::string&);
  const struct {
    Prepare prepare;
    const char* message;
  } cases[] = {
      {[](const std::string& dir) { std::filesystem::remove(dir + "/DATA/MISC/GRA.DAT"); },
       "File not found: DATA\\MISC\\GRA.DAT"},
      {[](const std::string& dir) { std::filesystem::resize_file(dir + "/DATA/MISC/GRA.DAT", 831); },
       "File too short: DATA\\MISC\\GRA.DAT (831 of 832 bytes)"},
      {[](const std::string& dir) { std::filesystem::resize_file(dir + "/DATA/MISC/GRA.DAT", 0); },
       "File too short: DATA\\MISC\\GRA.DAT (0 of 832 bytes)"},
      {[](const std::string& dir) {
         std::filesystem::remove(dir + "/DATA/MISC/GRA.DAT");
         // A directory of the same name exists but cannot be read as a file, which separates this
         // case from the missing one.
         std::filesystem::create_directory(dir + "/DATA/MISC/GRA.DAT");
       },
       "File cannot be read: DATA\\MISC\\GRA.DAT"},
      {[](const std::string& dir) { std::filesystem::remove_all(dir + "/DATA/MISC"); }, "Path not found: DATA\\MISC\\GRA.DAT"},
      {[](const std::string& dir) {
         // Opening for both input and output keeps the contents; output alone would empty the file
         // and produce the length message instead.
         std::fstream f(dir + "/DATA/MISC/GRA.DAT", std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(3 * 104);  // the header of look 2's mask
         // Low byte first, this makes the width value 0x0150 = 336 instead of 80, while the file
         // keeps its 832 bytes and so passes the length check.
         f.put('\x50').put('\x01');
       },
       "File damaged: DATA\\MISC\\GRA.DAT (look 2 is not 10 x 10)"},
  };
  for (const auto& c : cases) {
    const Game_Run run = Run_Game("", Draw_Shipped_Tanks, c.prepare);
    EXPECT_EQ(run.status, 1) << c.message;
    ASSERT_FALSE(run.console.empty());
    // Only the start of the first console line is compared, so further text after the message is
    // allowed.
    EXPECT_EQ(run.console[0].substr(0, std::string(c.message).size()), c.message);
  }
}
