// SPDX-License-Identifier: GPL-2.0-or-later
#include "screens/credits.h"

#include <string>

#include "core/ending.h"
#include "core/state.h"
#include "core/text_case.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screen/input.h"
#include "screen/text.h"
#include "sound/sound.h"

namespace {
// Every line stays within 53 characters, the most a centred line can hold on the screen.
struct Credit_Line {
  int y;
  int colour;
  const char* text;
};

// The rows start at y 30 because Show_Credits itself draws the title at 10 and the version at 20.
// The last one, at 180, still lies inside the panel, which ends at 199.
const Credit_Line Credit_Lines[] = {
    {30, Colour_Text, Byline_Text},
    {60, Colour_Text, "CREDIT GOES TO THE FOLLOWING PEOPLE:"},
    {80, Colour_Text, "OUR SOUND KIT, AND THE TESTERS WHO TURNED IT UP"},
    {90, Colour_Text, "THE FOLKS WHO WORKED OUT WHERE THE SHELLS COME DOWN"},
    {100, Colour_Text, "THE PEOPLE WHO WROTE THE MODS"},
    {110, Colour_Text, "SOMEBODY I DONT KNOW ABOUT FOR HIS GIF LOADER"},
    {120, Colour_Text, "THE SYNTHESISER THAT MADE EVERY BANG AND BOOM"},
    {140, Colour_Text, "FOUND ANY BUGS? MAIL THEM TO:"},
    {150, Colour_Text, "ORDNAX@EXAMPLE.ORG"},
    {170, Colour_Text, "I GUESS THAT'S ABOUT IT"},
    {180, Colour_Text, "SEE YA!"},
};
}  // namespace

// Fills y 25 to 45, inside the menu panels that begin at y 20 and above their first choice at 65.
// It draws no background, so the caller must draw its panel first.
void Draw_Heading() {
  Draw_Text_Centred("O R D N A X", 25, Colour_Title);
  Draw_Text_Centred(Capitals(VersionText), 35, Colour_Text);
  Draw_Text_Centred(Byline_Text, 45, Colour_Text);
}

// The panel covers the whole 320 x 200 screen, so the caller has to draw itself again afterwards,
// as Main_Menu does on its next pass.
void Show_Credits() {
  Draw_Panel(0, 0, 319, 199);
  Draw_Text_Centred("O R D N A X", 10, Colour_Title);
  Draw_Text_Centred(Capitals(VersionText), 20, Colour_Text);
  for (const Credit_Line& line : Credit_Lines) Draw_Text_Centred(line.text, line.y, line.colour);
  Wait_Key();
}

void Show_Exit_Screen() {
  // The server hears its closing code while the graphics are still up; nothing follows it.
  Close_SndSrv();
  // The lines below go through the text console, not the graphics font, so the mode changes before
  // the first of them.
  Set_Text_Mode();
  Text_Colour(7, 0);
  Clear_Text();
  Print_Centred(6, "O R D N A X");
  Print_Centred(8, VersionText);
  Print_Centred(10, "By the Ordnax Team, ordnax@example.org");
  Print_Centred(12, "Come and visit us at https://ordnax.example.org/");
  Print_Centred(14, "Thanks for playing!");
  Print_Centred(16, "Press any key...");
  Wait_Key();
  // This function is declared [[noreturn]], so the last call must not come back.
  End_Program(0);
}
