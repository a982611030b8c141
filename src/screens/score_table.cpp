// SPDX-License-Identifier: GPL-2.0-or-later
#include "screens/score_table.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "ai/kinds.h"
#include "core/numeric.h"
#include "core/state.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screen/input.h"

void Show_Score_Table() {
  // Pay each place to the first player of that name; an unmatched place pays nobody.
  for (int a = 1; a <= NumPlayers; ++a) {
    for (int b = 1; b <= NumPlayers; ++b) {
      if (PlayerName(b) != RoundRanking(a)) continue;
      const auto payment = static_cast<Integer>(2500 - 305 * a);
      // Cash that reached the top some other way (a weapon list's negative price) stays there.
      const long long paid = static_cast<long long>(Cash(b)) + payment;
      Cash(b) = static_cast<Long>(
          std::clamp<long long>(paid, std::numeric_limits<Long>::min(), std::numeric_limits<Long>::max()));
      RankCash(a) = Cash(b);
      RankName(a) = PlayerName(b);
      break;
    }
  }
  // Only a strictly larger amount moves up, so equal cash keeps the order of place.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int a = 2; a <= NumPlayers; ++a) {
      if (RankCash(a) > RankCash(a - 1)) {
        std::swap(RankCash(a), RankCash(a - 1));
        std::swap(RankName(a), RankName(a - 1));
        swapped = true;
      }
    }
  }
  Draw_Panel(50, 50, 270, 170);
  Draw_Text_Centred("SCORE TABLE", 60, Colour_Title);
  Draw_Text_Centred("AFTER ROUND" + Number_Text(GameNumber), 70, Colour_Land);
  for (int a = 1; a <= NumPlayers; ++a) {
    const int y = 70 + 10 * a;
    Draw_Text(RankName(a), 60, y, Colour_Text);
    const std::string cash = Number_Text(RankCash(a));
    Draw_Text(cash, 260 - 6 * static_cast<int>(cash.size()), y, Colour_Text);
  }
  Wait_Key_Or_Demo();
}

void Show_Tournament_Winner() {
  Draw_Panel(25, 75, 295, 115);
  Draw_Text_Centred("C O N G R A T U L A T I O N S !", 85, Colour_Title);
  Draw_Text_Centred(RankName(1) + " IS THE WINNER!", 95, Colour_Text);
  Wait_Key_Or_Demo();
}
