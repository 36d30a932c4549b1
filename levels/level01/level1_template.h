#pragma once
#include <string>

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "levels/framework/level_controller.h"

// The choreography of level 1's template: the spa steps, the nine pinch animations and the makeup
// openings. Level 6 is built on the same template and runs the same routines; what it does
// differently is a value of `Level1TemplateValues`, not a second copy of a routine.
struct Level1TemplateValues {
  // ModuleEndPimple: the wait before the table goes down (or before moving on, without a table),
  // whether there is a table to lower, and the wait after it.
  double pimpleEndWait = 0.1;
  bool lowerTable = true;
  double tableDownSeconds = 0.3;
  // Module7EndFun and Module11EndFun: the wait before moving on.
  double module7EndWait = 0.1;
  double module11EndWait = 0.1;
};

class Level1Template : public LevelController {
 public:
  Level1Template(int level, Level1TemplateValues values) : LevelController(level), values_(values) {}

  // Scene references (the frame and panel fields are LevelController's).
  engine::Ref<engine::GameObject> Tool1Parent, tool1StartPos, tool1EndPos;
  engine::Ref<engine::GameObject> SpaTool_2, SpaTool_4, SpaModule5, M1_Tool3;
  engine::Ref<engine::GameObject> ToolAnim_Obj, TuserObj, Tool5_Anim, TrayObj, Table;
  engine::Ref<engine::GameObject> Tool3_MU, Tool5_MU;
  engine::Ref<engine::GameObject> Tool2_MU_ScenePos, Tool3_MU_ScenePos, Tool5_MU_ScenePos;
  engine::Ref<engine::GameObject> SoundsObj;

  // Module start and end routines. An advert break between two waits, then the zoom-in or the
  // next module (Module2/6/8EndFun, Module5StartFun).
  engine::Routine BreakThen(double before, double after, bool zoomIn);
  engine::Routine Module9EndFun_Wait();
  engine::Routine Module11Start_Wait();
  // Module7EndFun and Module11EndFun: a wait (the template's values), then the next module.
  engine::Routine WaitThenNext(double seconds);
  engine::Routine ModuleEndPimple_Wait();
  // Tool start animations.
  engine::Routine StartAnim_Tool3();
  // Pinch animations, one pinch step each.
  engine::Routine Tool1Anim_Wait();
  engine::Routine Pimple_PushAnim();
  engine::Routine Tool2Anim_Wait();
  engine::Routine Tool3Anim_Wait();
  engine::Routine M2Tool1Anim_Wait();
  engine::Routine M2Tool2Anim_Wait();
  engine::Routine M3Tool1Anim_Wait();
  engine::Routine TuserFun_Wait(int value);
  engine::Routine M3Tool2Anim_Wait();
  engine::Routine M4Tool1Anim_Wait();
  engine::Routine M4Tool2Anim_Wait();

  // M2Tool1Anim moves the tool onto the pimple itself before its sequence starts.
  void M2Tool1Anim();
  void TuserFun(int value);

  // "Pimple number": the integer after the first "_" of the name of the pimple's SpriteBase
  // object; 0 when there is none.
  static int pimpleNumber();

  const Level1TemplateValues& values() const { return values_; }

 protected:
  // The cream steps share one shape; what differs is a row of this.
  struct CreamRow {
    const char* name;
    bool turnTool;   // Tool3Animation turns the tool to -76.827 first
    size_t grown;    // S: the pimple child that grows, then fades
    float scale;     // s
    std::vector<size_t> faded;  // pimple children faded with the pimple's own sprite
  };
  engine::Routine Cream(const CreamRow& row);

 private:
  engine::Routine M2Tool1Branch(int n, size_t k);
  engine::Routine M2Tool1Closing();

  Level1TemplateValues values_;
};

// The template's fields and operations, for ModulesManage and Face6_Treatment.
template <class T>
void describeLevel1Template(engine::TypeBuilder<T>& b);

#include "levels/level01/level1_template_describe.h"
