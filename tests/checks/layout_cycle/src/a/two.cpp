// SPDX-License-Identifier: GPL-2.0-or-later
#include "a/two.h"

#include <vector>

#include "one.h"  // beside it: the circle closes here
