// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/ending.h"

#include "host/host.h"

void End_Program(int status) { Host_End(status); }

// Straight through the host rather than the screen routines, which stand above this file.
// The text screen comes back as the graphics screen found it, so a refused title picture is
// one more line under the start-up log.
void Fatal_Error(const std::string& message) {
  if (Host_Current_Mode() != Host_Mode::Text) {
    Host_Set_Mode(Host_Mode::Text);
    Host_Text_Colour(7, 0);
  }
  Host_Text_Write(message);
  Host_Text_Write("\n");
  Host_Report_Error(message);
  End_Program(1);
}
