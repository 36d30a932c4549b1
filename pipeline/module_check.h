#pragma once
#include <string>
#include <vector>

#include "pipeline/make_up.h"

// What is wrong with module `index` of `list` for the sequencer to run it, one phrase each
// ("has no pos placeholder (makeUpModules[3].pos)"); empty when nothing is.
std::vector<std::string> moduleProblems(const MakeUp& list, int index);
