// SPDX-License-Identifier: GPL-2.0-or-later
// A core header that reaches up into the flow: the layers check must name it.
#pragma once
#include "flow/program.h"
