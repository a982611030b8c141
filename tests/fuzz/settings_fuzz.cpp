// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: any bytes as the settings file, loaded and saved again. The save must give
// back exactly the bytes read (a short file padded with zeros, the reserved field as 0, every
// byte past the record kept), and loading and saving that must change nothing more.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/settings.h"
#include "fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string given(reinterpret_cast<const char*>(data), size);
  Fuzz_Files.clear();
  Fuzz_Files[Settings_File] = given;
  Load_Defaults();
  Save_Defaults();
  const std::string saved = Fuzz_Files[Settings_File];

  std::string expected = given;
  if (expected.size() < 36) expected.resize(36, '\0');
  expected[22] = expected[23] = '\0';  // the reserved field
  Fuzz_Check(saved == expected, "the saved settings are the bytes read");

  Load_Defaults();
  Save_Defaults();
  Fuzz_Check(Fuzz_Files[Settings_File] == saved, "a second load and save changes nothing");
  return 0;
}
