// SPDX-License-Identifier: GPL-2.0-or-later
// Every global of the game state, listed once. core/state.h declares each entry, Assign_Defaults
// gives it its start value (an array is cleared), and Format_Game_State writes its lines, in
// this order, so a new global cannot miss its reset or its line in the dump.
//
// Included only with the four macros defined:
//   ORDNAX_VALUE(Type, Name, Start)                     a variable and its start value
//   ORDNAX_ARRAY(Type, Name, Lo, Hi, Dump)              Arr<Type, Lo, Hi>
//   ORDNAX_ARRAY2(Type, Name, Lo1, Hi1, Lo2, Hi2, Dump1, Dump2)
//   ORDNAX_ARRAY3(Type, Name, Lo1, Hi1, Lo2, Hi2, Lo3, Hi3, Dump1, Dump2, Dump3)
// Every variable is dumped as Name=value. The Dump of each index says which of its elements
// are: Players (1..8), Weapons (1..WeaponCount), or Hidden (none: screen blocks, loaded lists,
// shells in flight and keys, which a test asserts on through what they draw).
// clang-format off

// ---- Settings: edited by the menus, stored in the settings file.
ORDNAX_VALUE(Integer, NumPlayers, 2)        // 2..8 players (and tanks)
ORDNAX_VALUE(Long, InitialCash, 2500)       // cash each player gets when a tournament starts
ORDNAX_VALUE(Integer, NumGames, 10)         // rounds in a tournament, 1..150
ORDNAX_VALUE(Single, Gravity, 9.8f)         // downward acceleration of shots
ORDNAX_VALUE(Integer, WindChanges, 0)       // 1: a new wind before every turn
ORDNAX_VALUE(Integer, DirtFalls, 1)         // 1: loose dirt falls after explosions
ORDNAX_VALUE(Integer, ExplosionSize, 15)    // radius scale of explosions, 5..40
ORDNAX_VALUE(double, ShootSpeed, 6.0)       // animation speed of shots, 1.0..15.0: larger is faster
ORDNAX_VALUE(Integer, LandSteepness, 5)     // largest height step per terrain column, 1..10
ORDNAX_VALUE(Integer, LandBumpiness, 10)    // stored and edited only
ORDNAX_VALUE(Integer, MusicVolume, 50)      // 0..100
ORDNAX_VALUE(Integer, SoundVolume, 75)      // 0..100

// ---- Fixed values (DelayCount is calibrated once at start-up).
ORDNAX_VALUE(Long, DelayCount, 15000)                 // loop-count unit of Wait_Delay
ORDNAX_VALUE(std::string, VersionText, "Version 1.1")
ORDNAX_VALUE(Long, SkyColour, 20L * 65536L)           // palette value of colour 255
ORDNAX_VALUE(Integer, MaxWind, 10)                    // wind is drawn from -MaxWind..MaxWind-1
ORDNAX_VALUE(double, ShieldRadius, 9.0)               // radius of the shield ring
ORDNAX_VALUE(Integer, MusicTrackCount, 3)             // round music files MusicTrack cycles through
ORDNAX_VALUE(Integer, BarrageWidth, 75)               // pixels the barrage spreads its shells over
ORDNAX_VALUE(Integer, BarrageShells, 8)               // shells of the barrage
ORDNAX_VALUE(Integer, TrailLength, 8)                 // flight steps of the beam's visible trail

// ---- Tournament, round and turn state.
ORDNAX_VALUE(Integer, GameNumber, 1)             // round being played, 1..NumGames
ORDNAX_VALUE(Integer, QuitFlag, 0)               // 1 once a player pressed Esc in a round
ORDNAX_VALUE(Integer, MusicTrack, 0)             // current round's music file
ORDNAX_VALUE(Integer, CurrentPlayer, 1)          // whose turn it is, 1-based
ORDNAX_VALUE(Integer, TanksAlive, NumPlayers)    // tanks still in the round
ORDNAX_VALUE(Integer, Wind, -3)                  // current wind (five times it while a shot flies)
ORDNAX_VALUE(Integer, CurrentWeapon, 0)          // 0 = standard cannon, else 1..WeaponCount
ORDNAX_VALUE(std::string, WinnerName, "Error")   // last tank standing
ORDNAX_VALUE(Integer, KeepTurn, 0)               // 1: the current player goes on after this shot
ORDNAX_VALUE(Integer, PreviewActive, 0)          // 1 while the trajectory preview is shown
ORDNAX_VALUE(Integer, PreviewMarkColour, 255)    // colour under the preview mark
ORDNAX_VALUE(Integer, PreviewMarkX, 0)
ORDNAX_VALUE(Integer, PreviewMarkY, 0)

// ---- Shot state, written during firing and flight.
ORDNAX_VALUE(Integer, ShotStartX, 0)   // barrel tip of the firing tank
ORDNAX_VALUE(Integer, ShotStartY, 0)
ORDNAX_VALUE(double, VelX, 0.0)        // launch velocity
ORDNAX_VALUE(double, VelY, 0.0)
ORDNAX_VALUE(double, FlightTime, 0.0)  // time parameter of the shot in flight
ORDNAX_VALUE(Integer, ShotX, 0)        // current or final position of the shot
ORDNAX_VALUE(Integer, ShotY, 0)

// ---- Counts of the loaded lists.
ORDNAX_VALUE(Integer, TauntCount, 0)
ORDNAX_VALUE(Integer, DeathTauntCount, 0)
ORDNAX_VALUE(Integer, NameCount, 0)
ORDNAX_VALUE(Integer, WeaponCount, 0)

// ---- Arrays of the tanks and players.
ORDNAX_ARRAY3(Integer, TankSprite, 1, 52, 1, 6, 1, 2, Hidden, Hidden, Hidden)  // (word, look, layer): image 1, mask 2
ORDNAX_ARRAY(Integer, TankX, 1, 8, Players)                // top-left corner of each tank image
ORDNAX_ARRAY(Integer, TankY, 1, 8, Players)
ORDNAX_ARRAY(Integer, TankModel, 1, 8, Players)            // look 1..4; -1 once destroyed
ORDNAX_ARRAY(Integer, ShieldStrength, 1, 8, Players)       // 0 = no shield
ORDNAX_ARRAY(Integer, ShieldKind, 1, 8, Players)           // shield weapon 1..4; 0 = none
ORDNAX_ARRAY(Integer, ChosenWeapon, 1, 8, Players)         // weapon fired last in this round
ORDNAX_ARRAY(std::string, PlayerName, 1, 8, Players)
ORDNAX_ARRAY(Long, Cash, 1, 8, Players)
ORDNAX_ARRAY(Long, RankCash, 1, 8, Players)                // Cash sorted for the score table
ORDNAX_ARRAY(std::string, RankName, 1, 8, Players)
ORDNAX_ARRAY(std::string, RoundRanking, 1, 8, Players)     // names by finishing place, 1 = winner
ORDNAX_ARRAY(Integer, TankAngle, 1, 16, Players)           // 0..180 in steps of 5
ORDNAX_ARRAY(Integer, TankPower, 1, 16, Players)           // 0..250 in steps of 2
ORDNAX_ARRAY(Integer, PlayerKind, 1, 8, Players)           // 0 = a person; 1.. = a computer of that level
ORDNAX_ARRAY(Integer, PlayerGuest, 1, 8, Players)          // 0, or the guest who holds the seat (seats/)

// ---- The inventory and the weapon list.
ORDNAX_ARRAY2(Integer, Inventory, 1, 8, 1, 32, Players, Weapons)  // (player, weapon) units owned
ORDNAX_ARRAY(std::string, WeaponName, 1, 32, Weapons)
ORDNAX_ARRAY(Long, WeaponPrice, 1, 32, Weapons)

// ---- The loaded font and lists, screen blocks, barrage shells and keys.
ORDNAX_ARRAY3(Integer, FontGlyph, 1, 5, 1, 5, 1, 128, Hidden, Hidden, Hidden)  // (column, row, code); 1 = pixel set
ORDNAX_ARRAY(std::string, TauntText, 1, 512, Hidden)
ORDNAX_ARRAY(std::string, DeathTaunt, 1, 512, Hidden)
ORDNAX_ARRAY(std::string, NameList, 1, 512, Hidden)
ORDNAX_ARRAY(Integer, TankUnderBuffer, 1, 394, Hidden)     // screen block under the aiming tank
ORDNAX_ARRAY(Integer, StatusBarSave, 1, 3362, Hidden)      // screen block of the status bar
ORDNAX_ARRAY(double, ShellVelX, 1, 32, Hidden)             // barrage shells
ORDNAX_ARRAY(double, ShellVelY, 1, 32, Hidden)
ORDNAX_ARRAY(Integer, ShellX0, 1, 32, Hidden)
ORDNAX_ARRAY(Integer, ShellY0, 1, 32, Hidden)
ORDNAX_ARRAY(double, ShellTime, 1, 32, Hidden)
ORDNAX_ARRAY(Integer, KeyDown, 0, 127, Hidden)             // 1 while the key with that scan code is held
// clang-format on
