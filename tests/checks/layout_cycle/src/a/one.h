#pragma once
#include "a/two.h"
