#include "data/title.h"

#include "screen/input.h"
#include "sound/sound.h"

void Show_Title() {
  Play_Music("DATA\\MUSIC\\MUS1.MOD");
  // The title picture comes later; until then the screen stays as the start-up left it.
  Wait_Key();
}
