// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse held to the game's confinement on the headless host, the way a script moves it.
#include <gtest/gtest.h>

#include "run_body.h"
#include "screen/input.h"

TEST(HostMouse, ScriptedMovesStayInsideTheConfinementEvenUpsideDown) {
  const struct {
    int x0, y0, x1, y1;  // the confinement the game asks for
    int to_x, to_y;      // where the script moves the mouse
    int x, y;            // where it lands
  } cases[] = {
      {0, 0, 639, 199, 700, -5, 639, 0},       // the screen's own edges
      {100, 20, 300, 80, 50, 150, 100, 80},    // a rectangle inside it
      {400, 150, 200, 20, 500, 180, 400, 150}, // upside down: held at its low corner
      {-50, -9, 900, 500, 320, 100, 320, 100}, // wider than the screen
  };
  for (const auto& c : cases) {
    int x = -1, y = -1;
    const Game_Run run = Run_Body(
        [&] {
          Limit_Mouse(c.x0, c.y0, c.x1, c.y1);
          Get_Mouse_Left();  // an input wait: the script's move happens here
          x = Get_Mouse_X();
          y = Get_Mouse_Y();
        },
        "mouse " + std::to_string(c.to_x) + " " + std::to_string(c.to_y) + "\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(x, c.x) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    EXPECT_EQ(y, c.y) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
  }
}
