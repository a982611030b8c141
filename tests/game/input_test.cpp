// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "harness.h"
#include "screen/input.h"

// Each test drives the real input routines through the headless host with a script.
namespace {
std::vector<int> up_states;
std::vector<std::string> reads;

void Poll_Loop() {
  // A loop like the aiming loop: poll, wait, read one key.
  Assign_Defaults();
  up_states.clear();
  reads.clear();
  for (int pass = 0; pass < 12; ++pass) {
    Poll_Keyboard();
    up_states.push_back(KeyDown(72));
    Wait_Delay(2);
    reads.push_back(Read_Key());
  }
}
}  // namespace

TEST(Input, HoldKeepsTheKeyDownUntilItsReleaseIsPolled) {
  Run_Game("hold Up 4\nidle 100\n", Poll_Loop);
  ASSERT_GE(up_states.size(), 6u);
  EXPECT_EQ(up_states, (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Input, APressAndReleaseBetweenPollsNeverSetsKeyDown) {
  // A typed key is a make and a break: the break is the latest event at the next poll.
  Run_Game("key Up\nidle 100\n", Poll_Loop);
  for (int v : up_states) EXPECT_EQ(v, 0);
}

TEST(Input, KeysTypedAfterAPollReachReadKeyAndExtendedKeysHaveTheirCodes) {
  Run_Game("key Up\nkey a\nkey ShiftTab\nkey Enter\nidle 100\n", Poll_Loop);
  // Each key is typed at the poll's input wait (after the queue was emptied) and read in the
  // same pass; the empty read in between is the next input wait.
  std::vector<std::string> keys;
  for (const std::string& r : reads)
    if (!r.empty()) keys.push_back(r);
  EXPECT_EQ(keys, (std::vector<std::string>{std::string("\0H", 2), "a", std::string("\0\x0f", 2), "\r"}));
}

namespace {
std::string got_before, got_after;
void Queue_Emptied_By_Poll() {
  Assign_Defaults();
  got_before = Read_Key();  // the script types here ...
  Wait_Delay(1);
  got_after = Read_Key();   // ... but the key waits in the queue
}
void Typed_One_Per_Wait() {
  Assign_Defaults();
  Read_Key();       // "x" is typed at this read's input wait and taken
  Read_Key();       // "y" is typed here and taken
  Wait_Delay(1);
  Read_Key();       // "z" is typed here and taken
  got_before = Read_Key();  // "w"
}
}  // namespace

TEST(Input, ReadKeyReturnsWhatIsWaitingAndNothingElse) {
  Run_Game("key q\nidle 10\n", Queue_Emptied_By_Poll);
  EXPECT_EQ(got_before, "q");
  EXPECT_EQ(got_after, "");
  Run_Game("type xyzw\n", Typed_One_Per_Wait);
  EXPECT_EQ(got_before, "w");
}

namespace {
std::vector<int> mouse_seen;
void Mouse_Loop() {
  Assign_Defaults();
  mouse_seen.clear();
  Reset_Mouse();
  Show_Mouse();
  Limit_Mouse(0, 0, 639, 178);
  while (!Get_Mouse_Left()) {
  }
  mouse_seen = {Get_Mouse_X(), Get_Mouse_Y()};
  mouse_seen.push_back(Get_Mouse_Left());  // taken: the button is up again
  Hide_Mouse();
}
}  // namespace

TEST(Input, MouseIsConfinedAndAClickIsTakenOnce) {
  Run_Game("mouse 700 190\nclick\nidle 5\n", Mouse_Loop);
  EXPECT_EQ(mouse_seen, (std::vector<int>{639, 178, 0}));
}
