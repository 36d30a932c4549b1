// Level 4's pinch tools, each pressed on its body and dragged with its working end onto its target,
// in the order the level hands them over.
#include "tests/levels/level04/level04_test_support.h"
#include "tests/levels/working_end.h"

namespace level04test {
namespace {

class WorkingEndTest : public LevelRuntime {};

#define FACE "Character/FaceLayers/"
TEST_F(WorkingEndTest, EveryToolTreatsWhereItsWorkingEndIs) {
  ASSERT_TRUE(loadLevel());
  expectEveryWorkingEndTreats(rt, *es, *finger,
                              {
                                  {"Tool1/Head", FACE "EyeInjury_Obj/Injury", true},
                                  {"Tool2/Pad", FACE "EyeInjury_Obj/Cut", false},
                                  {"Tool2/Pad", FACE "AllergyObj/Allergy", false},
                                  {"Tool3", FACE "EyeInjury_Obj/Thorn_1", true},
                                  {"Tool3", FACE "EyeInjury_Obj/Thorn_2", true},
                                  {"Tool4/Tube", FACE "EyeInjury_Obj/Bruise", true},
                                  {"Tool5", FACE "MedicineDrp_Obj/MedicineDrops", true},
                                  {"Tool6", FACE "EyeInjury_Obj/Swelling", false},
                                  {"Tool7/Plaster", FACE "BandageObj/Bandage_1", false},
                                  {"Tool7/Plaster", FACE "BandageObj/Bandage_2", false},
                              },
                              200);
}
#undef FACE

}  // namespace
}  // namespace level04test
