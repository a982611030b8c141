// SPDX-License-Identifier: GPL-2.0-or-later
// The trajectory preview's end mark, moved by the aiming routines while PreviewActive = 1.
#pragma once

void Show_Preview_Mark();
void Erase_Preview_Mark();
