// SPDX-License-Identifier: GPL-2.0-or-later
// The title screen: the title picture with the title music, shown once after the start-up log.
#pragma once

inline constexpr const char* Title_Picture = "DATA\\PICTURES\\TITLE.GIF";
inline constexpr const char* Title_Music = "DATA\\MUSIC\\MUS1.MOD";

// Called by the start-up flow before the main menu: starts the music, shows the picture and
// returns on any key. A title picture that cannot be shown ends the program with a message.
void Show_Title();
