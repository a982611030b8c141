#include "weapons/preview.h"

// The preview weapon is not in the game yet: its mark has nothing to show.
void Show_Preview_Mark() {}
void Erase_Preview_Mark() {}
