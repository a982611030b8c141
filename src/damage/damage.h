// SPDX-License-Identifier: GPL-2.0-or-later
// What an explosion does to tanks: destruction (no partial damage), shield wear, the finishing
// order, the round's winner, and a taunt in the status bar.
#pragma once

#include "core/state.h"

// Direct hit: a tank whose hit box holds (ShotX, ShotY) is destroyed; a shield loses a point
// for every ring point equal to it.
void Apply_Hit_Damage();
// Blast of a radius: the hit box, or a body corner inside the blast square, destroys a tank;
// with weapon 8 in use every shield loses one point.
void Apply_Blast_Damage(double radius);
// True when (x, y) lies in tank i's hit box: its body square grown by one pixel on every side.
// Direct hits, the beam's stop and the enemy teleport's click all use it.
bool In_Hit_Box(int i, int x, int y);
// 1 if a corner of square A lies strictly inside square B, else 0.
Integer Test_Overlap(Integer x1, Integer y1, Integer s1, Integer x2, Integer y2, Integer s2);
// Takes a tank out of the round (its place, the winner, a taunt); nothing for a dead tank.
void Destroy_Tank(int i);
// Sets the tank's ring pixels (those still in its ring colour) back to sky.
void Erase_Shield(int i);
// Sets the tank's body pixels that are neither sky nor land to sky.
void Erase_Tank(int i);
