// Computer players.
//
// This folder owns everything a computer player is: its kind (PlayerKind, 0 = a person, 1..
// Computer_Levels = a computer of that level, chosen on the name-entry screen), its turn in the
// round, its visit to the weapon shop, and the waits that end by themselves when nobody but
// computers plays. planner.h holds how a computer chooses its shot, shopping.h what it buys.
//
// A computer plays through the game's own loops, as a person at the keyboard would: the round
// loop polls the keyboard and reads typed keys, the target prompt reads the mouse, the shop
// reads keys. The input layer (screen/input.cpp) asks this module, at each of those reads,
// whether a computer is at the keys, and if so takes the computer's key, held arrows or mouse
// instead of the person's. The keyboard is still read underneath, so Esc leaves a round
// whoever plays it; every other key a person types while a computer plays is dropped.
//
// Every random choice comes from the game's own generator (Rnd), so a headless run repeats.
// While no player is a computer nothing here draws a number or waits, and the only pixels it
// draws are the kind's line on the name-entry screen.
#pragma once

#include <string>

inline constexpr int Computer_Levels = 4;

// The kind's line on the name-entry screen: "PERSON" or "COMPUTER: " and the level's name, with
// "<" and ">" on the sides that Left and Right can still step to.
std::string Player_Kind_Text(int kind);

// The name-entry screen: every player's screen starts at a person (which also forgets every
// computer's turn in progress and every shell it saw fall: a new tournament starts), and Left
// and Right step the kind along person, then the levels weakest to strongest, without wrapping,
// redrawing its line at row y. Other keys change nothing.
void Reset_Player_Kind(int player);
void Step_Player_Kind(int player, const std::string& key, int y);

// True for a player 1..8 whose kind is a computer level.
bool Is_Computer(int player);
// True when players 1..NumPlayers are all computers: the game plays on as a demonstration.
bool All_Computers();

// The wait for a key after a taunt, the round's winner, the score table and the tournament's
// winner: Wait_Key, except that with only computers playing it also ends by itself after
// about two seconds. A key still ends it at once.
void Wait_Key_Or_Demo();

// Marks a player's visit to the weapon shop (the shop makes one of these for each player): a
// computer player then shops by its plan, one key at a time at a pace people can follow.
class Computer_At_Shop {
 public:
  explicit Computer_At_Shop(int player);
  ~Computer_At_Shop();
  Computer_At_Shop(const Computer_At_Shop&) = delete;
  Computer_At_Shop& operator=(const Computer_At_Shop&) = delete;
};

// ---- The seam in the input layer. Each returns at once and does nothing for a person.

// True while a computer answers typed-key reads: in its turn's aiming pass, in its target
// prompt, in its visit to the shop.
bool Computer_At_Keyboard();
// The key the computer types in place of `keyboard_key`, what the keyboard itself gave: Esc
// from the keyboard is passed on (it leaves the round), any other key is dropped.
std::string Computer_Read_Key(const std::string& keyboard_key);
// True when the round loop's keyboard poll belongs to a computer (it is the current player).
bool Computer_At_Poll();
// The computer's pass of the aiming loop: on a turn's first pass it chooses its shot; then it
// sets the arrows it holds in KeyDown, and the key it will type at this pass's read.
void Computer_Poll_Keyboard();

// True while a computer's target prompt owns the mouse.
bool Computer_At_Mouse();
// Show_Mouse(true) and Hide_Mouse() as the prompt calls them: a prompt begins or ends.
void Computer_Mouse_Shown(bool visible);
// The prompt's confinement, which the computer's hand keeps to like the mouse does.
void Computer_Mouse_Limit(int x_min, int y_min, int x_max, int y_max);
int Computer_Mouse_X();
int Computer_Mouse_Y();
// One pass of the prompt's wait: the hand moves the cursor a step nearer its target, and the
// button is down (1) once it is there.
int Computer_Mouse_Left();
