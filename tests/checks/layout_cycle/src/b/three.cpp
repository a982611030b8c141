#include "a/one.h"
#include "missing.h"
