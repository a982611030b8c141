// SPDX-License-Identifier: GPL-2.0-or-later
// The program's outermost flow: defaults, the logged start-up on the text console, then the
// graphics screens (how the program ends is core/ending.h).
#pragma once

// The whole program: Assign_Defaults, Start_Up, then the screens that follow. Returns when
// the players leave the game normally; fatal ends leave through End_Program.
void Main_Program();

// The logged start-up sequence on the text console; returns in the graphics mode.
void Start_Up();
// Resets the mouse and logs it; without a mouse the program ends at once.
void Init_Mouse();
// Calibrates DelayCount: three counts of clock reads, each taken to reads per second (the host
// says how long a count runs), averaged with the default.
void Init_Speed();

// Seconds since midnight.
float Read_Clock();
