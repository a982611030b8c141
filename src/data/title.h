// The title screen: the title picture while the title music plays, until a key is pressed.
#pragma once

// Once, by the main program between the start-up log and the main menu.
void Show_Title();
