// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/title.h"

#include "data/gif.h"
#include "screen/input.h"
#include "sound/sound.h"

// Starts the music, then has Load_Gif enter graphics mode before the key wait.
void Show_Title() {
  Play_Music(Title_Music);
  Load_Gif(Title_Picture);
  Wait_Key();
}
