// SPDX-License-Identifier: GPL-2.0-or-later
// The extended entries of the typed-character queue that the game and the script runner name:
// a zero byte, then the key's code (Host_Read_Key hands them out this way). Constants only, so
// the game and the hosts can both include it.
#pragma once

#include <string_view>

inline constexpr std::string_view Key_Up{"\0H", 2};
inline constexpr std::string_view Key_Down{"\0P", 2};
inline constexpr std::string_view Key_Left{"\0K", 2};
inline constexpr std::string_view Key_Right{"\0M", 2};
inline constexpr std::string_view Key_Shift_Tab{"\0\x0f", 2};
inline constexpr std::string_view Key_F1{"\0;", 2};
inline constexpr std::string_view Key_F10{"\0D", 2};
