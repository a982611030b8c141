// SPDX-License-Identifier: GPL-2.0-or-later
// The sound server's messages: one line each on standard error, "sndsrv: " first. A problem
// that repeats with every request (a missing file, a refused name) is told once.
#pragma once

#include <string>

void Log_Line(const std::string& text);
// Tells `text` unless a message with the same key was told before; true when it was told now.
bool Log_Once(const std::string& key, const std::string& text);
inline bool Log_Once(const std::string& text) { return Log_Once(text, text); }
