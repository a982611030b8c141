// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/full_screen_choice.h"

#include <fstream>
#include <iterator>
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
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  return text == Full_Screen;
}

void Remember_Full_Screen(bool full_screen) {
  static bool failure_told = false;
  const std::string file = Full_Screen_File();
  if (file.empty()) return;
  std::string error;
  if (Prepare_Folder_For(file, error) && Write_File_Replacing(file, full_screen ? Full_Screen : Window, error)) return;
  if (failure_told) return;
  failure_told = true;
  Host_Report_Error("ordnax: cannot keep the full-screen choice in " + file + ": " + error);
}
