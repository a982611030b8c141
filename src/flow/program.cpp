// SPDX-License-Identifier: GPL-2.0-or-later
#include "flow/program.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "battlefield/tanks.h"
#include "core/ending.h"
#include "core/numeric.h"
#include "core/state.h"
#include "data/settings.h"
#include "data/text_lists.h"
#include "data/title.h"
#include "flow/tournament.h"
#include "host/host.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screen/input.h"
#include "screen/text.h"
#include "screens/credits.h"
#include "screens/menus.h"
#include "sound/sound.h"

namespace {
// A number as the log prints it: sign or blank, digits, one trailing blank.
std::string Log_Number(long long v) { return Number_Text(v) + " "; }
}  // namespace

float Read_Clock() { return Host_Clock(); }

void Init_Mouse() {
  if (Reset_Mouse() == -1) {
    Print("Mouse detected.");
    return;
  }
  Print("No mouse detected.");
  Print("This program requires a mouse.");
  Host_Report_Error("This program requires a mouse.");
  End_Program(1);
}

void Init_Speed() {
  constexpr int n = 3;
  long long total = DelayCount;  // the default takes part in the average
  for (int i = 0; i < n; ++i) {
    // The host says how long a count runs: a second where it matters, a few hundredths where
    // the delay unit is a fixed real time and the count paces nothing. Each count is taken to
    // reads per second.
    const double seconds = Host_Speed_Count_Seconds();
    const float t0 = Read_Clock();
    long long c = 0;
    for (;;) {
      ++c;
      float elapsed = Read_Clock() - t0;
      if (elapsed < 0) elapsed += 86400.0f;  // the clock passed midnight
      if (!(elapsed < seconds)) break;
    }
    total += static_cast<long long>(Round(static_cast<double>(c) / seconds));
  }
  const long long result = static_cast<long long>(Floor(static_cast<double>(total) / n)) * 2;
  DelayCount = static_cast<Long>(std::clamp<long long>(result, 1, std::numeric_limits<Long>::max()));
}

void Start_Up() {
  Set_Text_Mode();
  Text_Colour(7, 0);
  Clear_Text();
  Text_Colour(14, 1);
  Print(std::string(34, ' ') + "Ordnax" + std::string(38, ' '));
  Text_Colour(7, 0);

  Print_On("Check_Version: ");
  Print(VersionText);

  Print_On("Check_Mem:");
  Print_On(Log_Number(static_cast<long long>(std::min<std::uint64_t>(Host_Free_Memory(), 1ULL << 62))));
  Print("bytes free.");

  Print_On("Init_Mouse: ");
  Init_Mouse();

  Print_On("Set_Segment: ");
  Print("At &HA000.");  // the pixel routines write straight into the host's frame buffer

  Print_On("Init_Speed:");
  Init_Speed();
  Print_On(Log_Number(DelayCount));
  Print("ticks.");

  Print_On("Init_SndSrv: ");
  Init_SndSrv();
  Print("Done.");

  Print_On("Load_Defaults: ");
  Load_Defaults();
  Print("File ORDNAX.CFG loaded.");

  Print_On("Load_Graphics: ");
  Load_Graphics();
  Print("File GRA.DAT loaded.");

  Print_On("Load_Font: ");
  Load_Font();
  Print("File ORDNAX.FNT loaded.");

  Print_On("Load_Taunts: ");
  Load_Taunts();
  Print("Files loaded.");

  Print_On("Load_Names: ");
  Load_Names();
  Print("File NAMES.TXT loaded.");

  Print_On("Load_WeaponInfo: ");
  Load_WeaponInfo();
  Print("File WEAPONS.TXT loaded.");

  Print_On("Load_Sounds: ");
  Load_Sounds();
  Print("Files loaded.");

  Print_On("Set_Volume: ");
  Set_Volume(MusicVolume, SoundVolume);
  Print_On("At");
  Print_On(Log_Number(MusicVolume));
  Print_On(Log_Number(SoundVolume));
  Print(Log_Number(MusicVolume));

  Print("Press any key to start...");
  Wait_Key();
  Set_Graphics_Mode();
}

void Main_Program() {
  Assign_Defaults();
  Start_Up();
  Show_Title();
  Main_Menu(Play_Tournament);
  Show_Exit_Screen();
}
