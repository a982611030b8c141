// SPDX-License-Identifier: GPL-2.0-or-later
// How the program ends: normally, or on a failure it cannot go on from. The ground of the game:
// loaders and screens at every level call these, so they stand on the host alone.
#pragma once

#include <string>

// Ends the program with a status (0 normal, 1 fatal).
[[noreturn]] void End_Program(int status);
// Ends the program on a failure: the message goes on the text console, as one more line under
// what it shows (from the graphics screen too), and to standard error.
[[noreturn]] void Fatal_Error(const std::string& message);
