// SPDX-License-Identifier: GPL-2.0-or-later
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

// The globals themselves, with their start values and what the dump shows of them, are listed
// once in core/state_list.h.
#define ORDNAX_VALUE(type, name, start) inline type name;
#define ORDNAX_ARRAY(type, name, lo, hi, dump) inline Arr<type, lo, hi> name;
#define ORDNAX_ARRAY2(type, name, lo1, hi1, lo2, hi2, dump1, dump2) inline Arr2<type, lo1, hi1, lo2, hi2> name;
#define ORDNAX_ARRAY3(type, name, lo1, hi1, lo2, hi2, lo3, hi3, dump1, dump2, dump3) \
  inline Arr3<type, lo1, hi1, lo2, hi2, lo3, hi3> name;
#include "core/state_list.h"
#undef ORDNAX_VALUE
#undef ORDNAX_ARRAY
#undef ORDNAX_ARRAY2
#undef ORDNAX_ARRAY3

// Gives every variable of the list its start value and clears every array. The main program's
// first step.
void Assign_Defaults();

// The pause every animation step is made of: Round(DelayCount * factor) counts, handed to the
// host, which turns counts into real time (one DelayCount of counts is one delay unit).
void Wait_Delay(double factor);

// Called when the trajectory preview is fired: the player keeps the turn and the preview shows.
void Start_Preview();

// One "Name=value" line per variable and one "Name(i)=value" (or "Name(i,j)=value") line per
// array element the list marks for the dump, in the list's order: settings, fixed values,
// tournament, round, turn and shot state, counts, the per-player and per-place arrays for
// players 1..8, the inventory and the weapon list for the weapons loaded.
std::string Format_Game_State();
