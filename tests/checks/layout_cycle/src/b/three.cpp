// SPDX-License-Identifier: GPL-2.0-or-later
#include "a/one.h"
#include "missing.h"
