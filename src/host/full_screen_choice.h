// SPDX-License-Identifier: GPL-2.0-or-later
// The full-screen choice the player makes with Alt+Enter or F11, kept for the next start in a
// small file of its own beside the settings file (never in the settings record).
#pragma once

// The choice last made; false when none was made, or in the current-directory layout.
bool Remembered_Full_Screen();
// Keeps the choice for the next start (nothing in the current-directory layout). Called by the
// window's full-screen keys; a failure is told once on standard error.
void Remember_Full_Screen(bool full_screen);
