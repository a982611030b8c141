// SPDX-License-Identifier: GPL-2.0-or-later
// The settings file DATA\CONFIG\ORDNAX.CFG: the twelve player-adjustable settings in a 36-byte
// binary record.
#pragma once

inline constexpr const char* Settings_File = "DATA\\CONFIG\\ORDNAX.CFG";

// Start-up: the file's values replace the built-in defaults.
void Load_Defaults();
// Leaving the new-tournament or the options screen: the current settings replace the file.
void Save_Defaults();
