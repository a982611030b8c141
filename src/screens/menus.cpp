// SPDX-License-Identifier: GPL-2.0-or-later
#include "screens/menus.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "core/numeric.h"
#include "core/state.h"
#include "core/text_case.h"
#include "data/settings.h"
#include "host/extended_keys.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screen/input.h"
#include "screens/credits.h"
#include "screens/text_entry.h"
#include "sound/sound.h"

namespace {
// Runs the main menu, the new-tournament screen and the options screen as polling loops over
// settings kept in the program's shared state. A loop takes one Menu_Key at a time and moves the
// highlight, steps the selected setting or acts on Enter. Lines are numbered from 1, and setting
// lines build their text from the current values at every draw, so an old text must be erased
// before its value changes, or the panel drawn again afterwards. Main_Menu opens the other two
// screens and redraws itself when they return; both save the settings when left through their
// "BACK TO MAIN MENU" line.
enum class Menu_Key { None, Up, Down, Left, Right, Enter };

// One poll of the typed keys: the next key, or nothing. Space works as Enter; every other key
// (Esc among them) is taken and ignored.
Menu_Key Poll_Menu_Key() {
  const std::string key = Capitals(Read_Key());
  if (key == Key_Up) return Menu_Key::Up;
  if (key == Key_Down) return Menu_Key::Down;
  if (key == Key_Left) return Menu_Key::Left;
  if (key == Key_Right) return Menu_Key::Right;
  if (key == "\r" || key == " ") return Menu_Key::Enter;
  return Menu_Key::None;
}

// Up and Down without wrap-around; true when the selection moved.
bool Step_Selection(Menu_Key key, int& selection, int lines) {
  // Lines count from 1, so the selection stays within 1..lines. At either end the result is false
  // and the caller redraws nothing.
  if (key == Menu_Key::Up && selection > 1) {
    --selection;
    return true;
  }
  if (key == Menu_Key::Down && selection < lines) {
    ++selection;
    return true;
  }
  return false;
}

// Only 1 reads as YES; every other value reads as NO.
std::string Yes_No(Integer flag) { return flag == 1 ? "YES" : "NO"; }

// ---- Main menu

const char* const Main_Lines[4] = {"NEW TOURNAMENT", "OPTIONS", "READ THIS!", "QUIT"};

void Draw_Main_Line(int line, int colour) { Draw_Text_Centred(Main_Lines[line - 1], 55 + 10 * line, colour); }

// ---- New tournament

constexpr int Tournament_Line_Count = 6;

std::string Tournament_Line(int line) {
  switch (line) {
    case 1: return "PLAYERS:" + Number_Text(NumPlayers);
    case 2: return "DIRT FALLS: " + Yes_No(DirtFalls);
    case 3: return "INITIAL CASH:" + Number_Text(InitialCash);
    case 4: return "GAMES:" + Number_Text(NumGames);
    case 5: return "BACK TO MAIN MENU";
    default: return "START GAME";
  }
}

void Draw_Tournament_Line(int line, int colour) { Draw_Text_Centred(Tournament_Line(line), 55 + 10 * line, colour); }

// Each bound is tested on the value before the step, so a value outside the range (only a
// settings file can hold one) moves towards it.
void Change_Tournament_Setting(int line, Menu_Key key) {
  // Any key but Left counts as Right, so callers must pass only those two; New_Tournament_Menu
  // filters the others out first.
  const bool left = key == Menu_Key::Left;
  switch (line) {
    case 1:
      if (left && NumPlayers > 2) NumPlayers = static_cast<Integer>(NumPlayers - 1);
      if (!left && NumPlayers < 8) NumPlayers = static_cast<Integer>(NumPlayers + 1);
      break;
    case 2:
      if (left && DirtFalls == 1) DirtFalls = 0;
      if (!left && DirtFalls == 0) DirtFalls = 1;
      break;
    case 3:
      if (left && InitialCash > 0) InitialCash -= 250;
      if (!left && InitialCash < 20000) InitialCash += 250;
      break;
    case 4:
      if (left && NumGames > 1) NumGames = static_cast<Integer>(NumGames - 1);
      if (!left && NumGames < 150) NumGames = static_cast<Integer>(NumGames + 1);
      break;
    default: break;
  }
}

// The longest leading decimal number after leading blanks (sign, digits, point and fraction,
// exponent), or 0 when the text does not start with one.
double Leading_Number(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  const std::size_t start = i;
  // Moves the given position past a run of digits and returns how many it passed, so a result of 0
  // means there was no digit there.
  auto digits = [&](std::size_t& at) {
    const std::size_t from = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    return at - from;
  };
  if (text[i] == '+' || text[i] == '-') ++i;
  std::size_t mantissa = digits(i);
  if (i < text.size() && text[i] == '.') {
    std::size_t after_point = i + 1;
    const std::size_t fraction = digits(after_point);
    // The point counts only with a digit on at least one side: "5." and ".5" are numbers, while a
    // lone "." leaves i where it was and the result is 0.
    if (mantissa + fraction > 0) {
      i = after_point;
      mantissa += fraction;
    }
  }
  if (mantissa == 0) return 0;
  // The end moves past an exponent only when digits follow it: "2E3" gives 2000, but "12E" and
  // "12E+" give 12.
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (digits(e) > 0) end = e;
  }
  // Only the scanned part goes to strtod, which would otherwise also accept forms such as
  // hexadecimal: "0X10" is cut to "0" here.
  return std::strtod(text.substr(start, end - start).c_str(), nullptr);
}

// The field is drawn over the cash line itself; New_Tournament_Menu draws the whole screen again
// afterwards, which removes the field and shows the resulting amount.
void Enter_Cash() {
  Fill_Box(186, 86, 249, 92, Colour_Panel_Face);
  std::string text;
  Enter_Text(5, Colour_Text, 189, 85, text, Colour_Panel_Face);
  // An empty entry or one that starts with no number gives 0, so pressing Enter at once sets the
  // cash to 0 and does not keep the old amount.
  const double cash = Leading_Number(text);
  // Five characters can hold more than the limit, as "99999" or "1E9" do; such an entry is dropped
  // and the old amount stays.
  if (cash > 20000) return;
  InitialCash = To_Long(cash);
}

// ---- Options

constexpr int Option_Line_Count = 10;
constexpr int Colour_Unavailable = 25;
constexpr int Colour_Unavailable_Left = 26;

std::string Option_Line(int line) {
  switch (line) {
    case 1: return "GRAVITY:" + Single_Text(Gravity);
    case 2: return "LAND STEEPNESS:" + Number_Text(LandSteepness);
    case 3: return "LAND BUMPINESS:" + Number_Text(LandBumpiness);
    case 4: return "EXPLOSION SIZE:" + Number_Text(ExplosionSize);
    case 5: return "SHOOT SPEED:" + Double_Text(ShootSpeed);
    case 6: return "WIND CHANGES: " + Yes_No(WindChanges);
    case 7: return "MUSIC VOLUME:" + Number_Text(MusicVolume);
    case 8: return "SOUND VOLUME:" + Number_Text(SoundVolume);
    case 9: return "COMPUTER AI: WHEN NAMING";
    default: return "BACK TO MAIN MENU";
  }
}

void Draw_Option_Line(int line, int colour) { Draw_Text_Centred(Option_Line(line), 20 + 10 * line, colour); }

// The bound is tested before the step, so with a step of 5 a value of 95 goes to 100 and then
// stops. The range is met exactly only when the value lies a whole number of steps from its
// bounds.
void Step_Integer(Integer& value, bool left, int low, int high, int step) {
  if (left && value > low) value = static_cast<Integer>(value - step);
  if (!left && value < high) value = static_cast<Integer>(value + step);
}

void Change_Option(int line, Menu_Key key) {
  const bool left = key == Menu_Key::Left;
  switch (line) {
    case 1:  // in single precision: from 9.8 the steps reach 49.8, then 50.3
      if (left && Gravity > -50) Gravity = Gravity - 0.5f;
      if (!left && Gravity < 50) Gravity = Gravity + 0.5f;
      break;
    case 2: Step_Integer(LandSteepness, left, 1, 10, 1); break;
    case 3: Step_Integer(LandBumpiness, left, 5, 100, 1); break;
    case 4: Step_Integer(ExplosionSize, left, 5, 40, 1); break;
    case 5:
      if (left && ShootSpeed > 1.0) ShootSpeed -= 0.5;
      if (!left && ShootSpeed < 15.0) ShootSpeed += 0.5;
      break;
    case 6:  // Left turns the wind changes on, Right off
      if (left && WindChanges == 0) WindChanges = 1;
      if (!left && WindChanges == 1) WindChanges = 0;
      break;
    case 7: Step_Integer(MusicVolume, left, 0, 100, 5); break;
    case 8: Step_Integer(SoundVolume, left, 0, 100, 5); break;
    default: break;
  }
}
}  // namespace

void Main_Menu(void (*play_tournament)()) {
  Clear_Screen();
  Reset_Palette();
  Randomize_From_Clock();
  for (;;) {
    // Not cleared: after a sub-screen the panel is drawn over what it left.
    Draw_Panel(50, 20, 270, 180);
    Draw_Heading();
    for (int line = 1; line <= 4; ++line) Draw_Main_Line(line, Colour_Text);
    // The highlight returns to the first line after every sub-screen, unlike in
    // New_Tournament_Menu, which keeps its selection across redraws.
    int selection = 1;
    Draw_Main_Line(selection, Colour_Highlight);
    for (bool in_menu = true; in_menu;) {
      const Menu_Key key = Poll_Menu_Key();
      if (key == Menu_Key::Up || key == Menu_Key::Down) {
        const int before = selection;
        if (Step_Selection(key, selection, 4)) {
          Draw_Main_Line(before, Colour_Text);
          Draw_Main_Line(selection, Colour_Highlight);
        }
      } else if (key == Menu_Key::Enter) {
        switch (selection) {
          case 1: New_Tournament_Menu(play_tournament); break;
          case 2: Options_Menu(); break;
          case 3: Show_Credits(); break;
          // Only "QUIT" leaves the function; what follows is up to the caller.
          default: return;
        }
        // Ends only the inner loop, so the outer one draws the panel, heading and lines again over
        // the sub-screen.
        in_menu = false;
      }
    }
  }
}

void New_Tournament_Menu(void (*play_tournament)()) {
  // Declared outside the drawing loop so that the highlight stays on the same line after a change,
  // a cash entry or a finished tournament.
  int selection = 1;
  for (;;) {
    Draw_Panel(50, 20, 270, 180);
    Draw_Heading();
    for (int line = 1; line <= Tournament_Line_Count; ++line) Draw_Tournament_Line(line, Colour_Text);
    Draw_Tournament_Line(selection, Colour_Highlight);
    for (bool redraw = false; !redraw;) {
      const Menu_Key key = Poll_Menu_Key();
      if (key == Menu_Key::Up || key == Menu_Key::Down) {
        const int before = selection;
        if (Step_Selection(key, selection, Tournament_Line_Count)) {
          Draw_Tournament_Line(before, Colour_Text);
          Draw_Tournament_Line(selection, Colour_Highlight);
        }
      } else if (key == Menu_Key::Left || key == Menu_Key::Right) {
        // The line's length may change: the whole screen is drawn again.
        Change_Tournament_Setting(selection, key);
        redraw = true;
      } else if (key == Menu_Key::Enter) {
        if (selection == 3) Enter_Cash();
        if (selection == 5) {
          Save_Defaults();
          return;
        }
        // The pointer is called without a test, so callers of both menus must pass a real
        // function.
        if (selection == 6) play_tournament();  // back here afterwards, unsaved
        redraw = true;
      }
    }
  }
}

void Options_Menu() {
  bool ai_line_left = false;  // the computer-AI line dims once the highlight has been on it and left
  auto ordinary = [&](int line) {
    if (line != 9) return Colour_Text;
    return ai_line_left ? Colour_Unavailable_Left : Colour_Unavailable;
  };
  auto highlight = [](int line) { return line == 9 ? Colour_Unavailable : Colour_Highlight; };

  Draw_Panel(0, 0, 319, 199);
  Draw_Text_Centred("OPTIONS", 10, Colour_Title);
  for (int line = 1; line <= Option_Line_Count; ++line) Draw_Option_Line(line, ordinary(line));
  int selection = 1;
  Draw_Option_Line(selection, highlight(selection));
  for (;;) {
    const Menu_Key key = Poll_Menu_Key();
    if (key == Menu_Key::Up || key == Menu_Key::Down) {
      const int before = selection;
      if (Step_Selection(key, selection, Option_Line_Count)) {
        // Set before the redraw below, because ordinary(9) picks its colour from this flag.
        if (before == 9) ai_line_left = true;
        Draw_Option_Line(before, ordinary(before));
        Draw_Option_Line(selection, highlight(selection));
      }
    } else if (key == Menu_Key::Left || key == Menu_Key::Right) {
      // Erased in the panel's colour first: the new value may be shorter.
      Draw_Option_Line(selection, Colour_Panel_Face);
      // Must come after the erase: Option_Line reads the current value, so once it has changed the
      // old text can no longer be rebuilt to paint it out.
      Change_Option(selection, key);
      Draw_Option_Line(selection, highlight(selection));
    } else if (key == Menu_Key::Enter && selection == Option_Line_Count) {
      // The sound server hears the new volumes only now, not while they are being changed.
      Save_Defaults();
      Set_Volume(MusicVolume, SoundVolume);
      return;
    }
  }
}
