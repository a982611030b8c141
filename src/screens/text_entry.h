// SPDX-License-Identifier: GPL-2.0-or-later
// A one-line text field on the graphics screen: a player's name, the starting cash.
#pragma once

#include <functional>
#include <string>

// Lets the player type up to max_length characters at (x, y) in a colour over a background,
// with "_" as the cursor; returns on Enter with the typed text (always started empty). The
// field takes no extended key (arrows, function keys); a caller that wants them, as the name
// entry wants Left and Right, is handed each one.
void Enter_Text(int max_length, int colour, int x, int y, std::string& text, int background,
                const std::function<void(const std::string& key)>& extended_key = nullptr);
