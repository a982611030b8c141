#include "a/two.h"

#include <vector>

#include "one.h"  // beside it: the circle closes here
