#include "tests/levels/level01/level01_test_support.h"
