// The top of the tree; it may include what it likes.
#pragma once
#include "core/state.h"
