// SPDX-License-Identifier: GPL-2.0-or-later
// The top of the tree; it may include what it likes.
#pragma once
#include "core/state.h"
