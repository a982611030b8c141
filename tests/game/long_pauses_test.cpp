// SPDX-License-Identifier: GPL-2.0-or-later
// Every pause of the game lasts as long whatever DelayCount the start-up calibration found: a
// fast machine calibrates to tens of millions of counts, and the longest pauses (the time
// bomb's 60 units) then pass the range of a 32-bit count. The test forces DelayCount after
// setting up the field and times each pause on the headless host's virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "flow/round.h"
#include "core/state.h"
#include "damage/settling.h"
#include "damage/targeting.h"
#include "field.h"
#include "host/host_headless.h"
#include "run_body.h"
#include "weapons/digging.h"
#include "weapons/explosions.h"

namespace {
struct Pause {
  const char* name;
  std::function<void()> call;  // on a flat field with two tanks
  std::string script;          // the player's part, if it needs one
};

// Virtual seconds the pause took with DelayCount forced to delay_count, and the run.
double Timed(const Pause& pause, long delay_count, Game_Run* out = nullptr) {
  double took = -1;
  const Game_Run run = Run_Body(
      [&] {
        field::Flat(2, 3);
        DelayCount = static_cast<Long>(delay_count);
        const double start = Headless_Virtual_Seconds();
        pause.call();
        took = Headless_Virtual_Seconds() - start;
      },
      pause.script);
  EXPECT_EQ(run.status, 0) << pause.name;
  if (out) *out = run;
  return took;
}
}  // namespace

TEST(LongPauses, EveryPauseKeepsItsLengthWhateverTheCalibration) {
  const Pause pauses[] = {
      {"time bomb", [] { Drop_Time_Bomb(); }, field::Click(200, 30)},
      {"explosion", [] { ShotX = 160, ShotY = 150, Explode(); }, ""},
      {"barrage shell's explosion", [] { ShotX = 160, ShotY = 150, Explode_Small(); }, ""},
      {"flash", [] { ShotX = 160, ShotY = 150, Flash_Burst(1.0); }, ""},
      {"settling tank", [] { TankY(2) = 60, Settle_Tanks(); }, ""},
      {"dig rings", [] { Dig_Hole(160, 160, 1); }, ""},
      {"hidden message", [] { Show_Hidden_Message(); }, "idle 80\nkey Space\n"},
  };
  for (const Pause& pause : pauses) {
    const double reference = Timed(pause, 15000);
    ASSERT_GT(reference, 0.05) << pause.name;
    for (long delay_count : {100'000'000L, 1'000'000'000L}) {
      // Counts are whole numbers, so a small DelayCount rounds each tiny wait a little.
      EXPECT_NEAR(Timed(pause, delay_count), reference, reference * 0.005) << pause.name << " at " << delay_count;
    }
  }
}

TEST(LongPauses, TheTimeBombTicksASecondAndAHalfApartOnAFastMachine) {
  Game_Run run;
  const double took = Timed({"time bomb", [] { Drop_Time_Bomb(); }, field::Click(200, 30)}, 1'000'000'000L, &run);
  const int ticks = field::Sounds(run, Sound_Id::Tick);
  ASSERT_GE(ticks, 3);
  // The fall and the blast take under 3 s; the ticks take the rest.
  EXPECT_GE(took, 1.5 * ticks);
  EXPECT_LT(took, 1.5 * ticks + 3.0);
}
