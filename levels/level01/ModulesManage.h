#pragma once
#include "engine/core/routine.h"
#include "levels/level01/level1_template.h"

// Level 1, the first guest of the spa: four pimple modules, the cleanse, the serum, the cooling
// pack and the moisturiser, then eye shadow, mascara, lipstick and blush. The routines are the
// level-1 template's; this controller adds the few that only level 1 has.
class ModulesManage : public Level1Template {
 public:
  ModulesManage() : Level1Template(1, Level1TemplateValues{}) {}

  engine::Routine Module1StartFunctionCoroutine();
};

// Registers ModulesManage under its name with the level frame's and the template's fields and
// operations.
void registerLevel01Types();
