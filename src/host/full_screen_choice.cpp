// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/full_screen_choice.h"

#include <string>

#include "host/host.h"
#include "host/host_common.h"
#include "host/places.h"

namespace {
constexpr const char* Full_Screen = "fullscreen\n";
constexpr const char* Window = "window\n";
}  // namespace

bool Remembered_Full_Screen() {
  const std::string file = Full_Screen_File();
  if (file.empty()) return false;
  std::string text;
  Host_Read_Error error;
  // A word, so a few bytes are plenty; anything else in its place counts as no choice, and is told.
  if (Read_Regular_File(file, 64, true, text, error)) return text == Full_Screen;
  if (error.kind != Host_Read_Error::No_File && error.kind != Host_Read_Error::No_Folder)
    Host_Report_Error("ordnax: cannot read the full-screen choice from " + file + ": " + error.reason +
                      "; none is taken.");
  return false;
}

void Remember_Full_Screen(bool full_screen) {
  static bool failure_told = false;
  const std::string file = Full_Screen_File();
  if (file.empty()) return;
  std::string error;
  if (Prepare_Folder_For(file, error) &&
      Write_File_Replacing(file, full_screen ? Full_Screen : Window, error, File_Mode_For(file)))
    return;
  if (failure_told) return;
  failure_told = true;
  Host_Report_Error("ordnax: cannot keep the full-screen choice in " + file + ": " + error);
}
