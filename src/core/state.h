// The game state: one set of globals and arrays that every part of the game reads and writes
// directly by name. Types keep the widths of the stored values: integer = int16_t,
// long = int32_t, single = float, double = double, string = std::string.
//
// Assign_Defaults() (first step of the main program) gives every variable its start value and
// clears every array; nothing here is allocated or freed afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "core/arrays.h"

using Integer = std::int16_t;
using Long = std::int32_t;
using Single = float;

// ---- Settings: edited by the menus, stored in the settings file.
inline Integer NumPlayers;     // 2..8 players (and tanks)
inline Long InitialCash;       // cash each player gets when a tournament starts
inline Integer NumGames;       // rounds in a tournament, 1..150
inline Single Gravity;         // downward acceleration of shots
inline Integer WindChanges;    // 1: a new wind before every turn
inline Integer DirtFalls;      // 1: loose dirt falls after explosions
inline Integer ExplosionSize;  // radius scale of explosions, 5..40
inline double ShootSpeed;      // animation speed of shots, 1.0..15.0: larger is faster
inline Integer LandSteepness;  // largest height step per terrain column, 1..10
inline Integer LandBumpiness;  // stored and edited only
inline Integer MusicVolume;    // 0..100
inline Integer SoundVolume;    // 0..100

// ---- Fixed values (DelayCount is calibrated once at start-up).
inline Long DelayCount;          // loop-count unit of Wait_Delay
inline std::string VersionText;  // "Version 1.1"
inline Long SkyColour;           // palette value of colour 255
inline Integer MaxWind;          // wind is drawn from -MaxWind..MaxWind-1
inline double ShieldRadius;      // radius of the shield ring
inline Integer MusicTrackCount;  // round music files MusicTrack cycles through
inline Integer BarrageWidth;     // pixels the barrage spreads its shells over
inline Integer BarrageShells;    // shells of the barrage
inline Integer TrailLength;      // flight steps of the beam's visible trail

// ---- Tournament, round and turn state.
inline Integer GameNumber;         // round being played, 1..NumGames
inline Integer QuitFlag;           // 1 once a player pressed Esc in a round
inline Integer MusicTrack;         // current round's music file
inline Integer CurrentPlayer;      // whose turn it is, 1-based
inline Integer TanksAlive;         // tanks still in the round
inline Integer Wind;               // current wind (five times it while a shot flies)
inline Integer CurrentWeapon;      // 0 = standard cannon, else 1..WeaponCount
inline std::string WinnerName;     // last tank standing
inline Integer KeepTurn;           // 1: the current player goes on after this shot
inline Integer PreviewActive;      // 1 while the trajectory preview is shown
inline Integer PreviewMarkColour;  // colour under the preview mark
inline Integer PreviewMarkX;
inline Integer PreviewMarkY;

// ---- Shot state, written during firing and flight.
inline Integer ShotStartX, ShotStartY;  // barrel tip of the firing tank
inline double VelX, VelY;               // launch velocity
inline double FlightTime;               // time parameter of the shot in flight
inline Integer ShotX, ShotY;            // current or final position of the shot

// ---- Counts of the loaded lists.
inline Integer TauntCount;
inline Integer DeathTauntCount;
inline Integer NameCount;
inline Integer WeaponCount;

// ---- Arrays.
inline Arr3<Integer, 1, 52, 1, 6, 1, 2> TankSprite;      // (word, look, layer): image 1, mask 2
inline Arr<Integer, 1, 8> TankX, TankY;                  // top-left corner of each tank image
inline Arr<Integer, 1, 8> TankModel;                     // look 1..4; -1 once destroyed
inline Arr3<Integer, 1, 5, 1, 5, 1, 128> FontGlyph;      // (column, row, code); 1 = pixel set
inline Arr<std::string, 1, 8> PlayerName;
inline Arr<Integer, 1, 394> TankUnderBuffer;             // screen block under the aiming tank
inline Arr<Integer, 1, 16> TankAngle;                    // 0..180 in steps of 5
inline Arr<Integer, 1, 16> TankPower;                    // 0..250 in steps of 2
inline Arr<std::string, 1, 512> TauntText;
inline Arr<Integer, 1, 3362> StatusBarSave;              // screen block of the status bar
inline Arr<std::string, 1, 512> NameList;
inline Arr<std::string, 1, 8> RoundRanking;              // names by finishing place, 1 = winner
inline Arr<Long, 1, 8> Cash;
inline Arr<Long, 1, 8> RankCash;                         // Cash sorted for the score table
inline Arr<std::string, 1, 8> RankName;
inline Arr2<Integer, 1, 8, 1, 32> Inventory;             // (player, weapon) units owned
inline Arr<std::string, 1, 32> WeaponName;
inline Arr<Long, 1, 32> WeaponPrice;
inline Arr<Integer, 1, 8> ShieldStrength;                // 0 = no shield
inline Arr<Integer, 1, 8> ShieldKind;                    // shield weapon 1..4; 0 = none
inline Arr<Integer, 1, 8> ChosenWeapon;                  // weapon fired last in this round
inline Arr<std::string, 1, 512> DeathTaunt;
inline Arr<double, 1, 32> ShellVelX, ShellVelY;          // barrage shells
inline Arr<Integer, 1, 32> ShellX0, ShellY0;
inline Arr<double, 1, 32> ShellTime;
inline Arr<Integer, 0, 127> KeyDown;                     // 1 while the key with that scan code is held
inline Arr<Integer, 1, 8> PlayerKind;                    // 0 = a person; 1.. = a computer of that level

// Gives every variable above its default and clears every array. The main program's first step.
void Assign_Defaults();

// The pause every animation step is made of: Round(DelayCount * factor) counts, handed to the
// host, which turns counts into real time (one DelayCount of counts is one delay unit).
void Wait_Delay(double factor);

// Called when the trajectory preview is fired: the player keeps the turn and the preview shows.
void Start_Preview();

// One "Name=value" line per scalar and one "Name(i)=value" line per array element of the state
// a test asserts on (settings, fixed values, tournament, round, turn and shot state, counts,
// the per-player and per-place arrays, the inventory and the weapon list).
std::string Format_Game_State();
