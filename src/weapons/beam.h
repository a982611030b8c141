// SPDX-License-Identifier: GPL-2.0-or-later
// Weapon 15, the beam: a short red segment that flies straight along the aim, cutting a line of
// sky through land and shields, until it enters another living tank's hit box or leaves the
// play area at a side or the bottom, where it explodes.
#pragma once

// Called by Fire_Weapon for weapon 15; returns after the explosion (or the miss of a beam that
// rises away for ever).
void Fire_Beam();
