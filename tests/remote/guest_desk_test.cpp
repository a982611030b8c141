// SPDX-License-Identifier: GPL-2.0-or-later
// A guest's mouse as the game reads it: the place, then the button, each read taking in what
// has come over the network since. A press that comes between the reads is a click where it
// was made, never at the place read before it.
#include <gtest/gtest.h>

#include "host/guest_desk.h"

namespace {
Guest_Input Mouse(int x, int y, bool left) { return {Guest_Input::Mouse, 0, "", x, y, left}; }

// One pass of the target prompt's loop: the column, the row if it reads one, the button.
struct Read {
  int x, y;
  bool left;
};
Read Pass(Guest_Desk& desk, bool reads_row = true) {
  const int x = desk.Mouse_X();
  const int y = reads_row ? desk.Mouse_Y() : -1;
  return {x, y, desk.Mouse_Left()};
}
}  // namespace

TEST(GuestDesk, APressThatComesBetweenTheReadsIsTakenWhereItWasMade) {
  for (const bool reads_row : {true, false}) {
    SCOPED_TRACE(reads_row ? "column and row" : "column only");
    Guest_Desk desk;
    desk.Take(Mouse(100, 50, false));
    EXPECT_FALSE(Pass(desk, reads_row).left);

    // A finger comes down somewhere else just after the column was read.
    EXPECT_EQ(desk.Mouse_X(), 100);
    desk.Take(Mouse(400, 150, true));
    desk.Take(Mouse(420, 160, true));  // and moves on, still down
    if (reads_row) {
      EXPECT_EQ(desk.Mouse_Y(), 150);
    }
    EXPECT_FALSE(desk.Mouse_Left()) << "taken at the column read before the press";

    const Read next = Pass(desk, reads_row);
    EXPECT_EQ(next.x, 400);
    if (reads_row) {
      EXPECT_EQ(next.y, 150);
    }
    EXPECT_TRUE(next.left);
    // Then the mouse is where it went, still held down.
    const Read after = Pass(desk, reads_row);
    EXPECT_EQ(after.x, 420);
    EXPECT_TRUE(after.left);
  }
}

TEST(GuestDesk, AClickBetweenTwoPassesIsStillAClickAndClearingForgetsIt) {
  Guest_Desk desk;
  desk.Take(Mouse(200, 80, true));
  desk.Take(Mouse(200, 80, false));
  const Read pass = Pass(desk);
  EXPECT_EQ(pass.x, 200);
  EXPECT_TRUE(pass.left);
  EXPECT_FALSE(Pass(desk).left);

  desk.Take(Mouse(300, 90, true));
  desk.Take(Mouse(300, 90, false));
  desk.Clear();  // the game begins to wait on this guest: nothing before counts
  EXPECT_FALSE(Pass(desk).left);
}

// The page sends a tap's press and its release a frame apart. When the release comes after the
// game has taken the click and left that wait, it is dropped with the rest: the next wait on
// the guest must not find the button still down at the old place.
TEST(GuestDesk, AReleaseDroppedBetweenTwoWaitsLeavesTheButtonUp) {
  Guest_Desk desk;
  desk.Take(Mouse(44, 157, true));
  EXPECT_TRUE(Pass(desk).left);
  desk.Clear();  // the next target prompt; the release never came
  const Read first = Pass(desk);
  EXPECT_FALSE(first.left) << "clicked again at " << first.x << "," << first.y;

  desk.Take(Mouse(120, 157, false));
  desk.Take(Mouse(120, 157, true));
  const Read tap = Pass(desk);
  EXPECT_EQ(tap.x, 120);
  EXPECT_TRUE(tap.left);
}
