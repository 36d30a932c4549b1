// Level 2's pinch tools, each pressed on its body and dragged with its working end onto a pimple,
// step by step as the level hands them over.
#include "tests/levels/level02/level02_test_support.h"
#include "tests/levels/working_end.h"

namespace level02test {
namespace {

class WorkingEndTest : public LevelRuntime {};

// A and B have to be macros for string literals, because the compiler joins only adjacent
// literals: A "Pimple_1" becomes "Character/FaceLayers/PimplesA/Pimple_1". A constexpr pointer
// would not join, and the trailing slash is part of the path. Both names are undefined after the
// test so that such short macros cannot rewrite later code.
#define A "Character/FaceLayers/PimplesA/"
#define B "Character/FaceLayers/PimplesB/"
TEST_F(WorkingEndTest, EveryToolTreatsWhereItsWorkingEndIs) {
  // A failed load returns from the test here, before es and finger are dereferenced.
  ASSERT_TRUE(loadLevel());
  // Each row names a tool, a full pimple path and a flag, which is false only for CottonBuds. Four
  // tools cover Pimple_1 to Pimple_3 under A, and the two under Table cover Pimple_4 to Pimple_6
  // under B, 18 rows in all.
  expectEveryWorkingEndTreats(rt, *es, *finger,
                              {
                                  {"Tool1", A "Pimple_1", true},
                                  {"Tool1", A "Pimple_2", true},
                                  {"Tool1", A "Pimple_3", true},
                                  {"CottonBuds", A "Pimple_1", false},
                                  {"CottonBuds", A "Pimple_2", false},
                                  {"CottonBuds", A "Pimple_3", false},
                                  {"PipetteSet/Pipette", A "Pimple_1", true},
                                  {"PipetteSet/Pipette", A "Pimple_2", true},
                                  {"PipetteSet/Pipette", A "Pimple_3", true},
                                  {"Tool4_M1", A "Pimple_1", true},
                                  {"Tool4_M1", A "Pimple_2", true},
                                  {"Tool4_M1", A "Pimple_3", true},
                                  {"Table/Extractor", B "Pimple_4", true},
                                  {"Table/Extractor", B "Pimple_5", true},
                                  {"Table/Extractor", B "Pimple_6", true},
                                  {"Table/Spray", B "Pimple_4", true},
                                  {"Table/Spray", B "Pimple_5", true},
                                  {"Table/Spray", B "Pimple_6", true},
                              },
                              200);
}
#undef A
#undef B

}  // namespace
}  // namespace level02test
