#pragma once
// A makeup panel's Next pressed after the colour was chosen but before it was painted on, at any
// moment of the tool's coming in. What the level must do then, whichever level it is: move on once,
// at Next's time; and from 0.7 s after the module ended (the tool's and its holder's way out) show
// nothing of the panel's tool, never hand the tool to the player again, never paint its colour.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/runtime.h"
#include "engine/render/draw_list.h"
#include "engine/render/screen.h"
#include "pipeline/makeover_selection.h"
#include "engine/core/trace.h"
#include "engine/scratch/scratch_card.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "tests/levels/on_screen.h"

namespace leveltest {

struct EarlyNext {
  int module;         // index of the panel module
  const char* tool;   // its tool
  const char* shown;  // what of it must leave the screen (the tool, or the kit holding it)
  double after;       // seconds from the choice to the Next press
};

inline void PrintTo(const EarlyNext& c, std::ostream* os) { *os << c.tool << " " << c.after << " s after the choice"; }

// Looks at the panel's tool after every frame once its module has been left.
class EarlyNextWatch {
 public:
  EarlyNextWatch(const EarlyNext& c, engine::Runtime& rt) : c_(c), rt_(rt) {}

  void operator()() {
    using namespace engine;
    ModulesControl* mc = ModulesControl::instance.get();
    double now = rt_.time().time;
    if (!mc) return;
    if (leftAt < 0 && mc->scratchNum > c_.module) {
      leftAt = now;
      GameObject* made = mc->makeup->makeUpModules[size_t(c_.module)].scratchObject.get();
      card_ = made ? made->getComponent<ScratchCard>() : nullptr;
      if (card_) share_ = card_->share();
    }
    if (leftAt < 0) return;
    if (GameObject* t = rt_.findPath(c_.tool)) usable = usable || t->getComponent<MakeupTool>()->enabled();
    if (seen.empty() && now > leftAt + 0.7 + 1e-6)
      if (GameObject* s = rt_.findPath(c_.shown))
        if (std::string on = drawnOnScreen(*s); !on.empty()) seen = on + " at " + std::to_string(now - leftAt) + " s";
  }

  // The checks, once the level has been played to its end after the panel's Next was pressed at
  // `pressed`.
  void expectLeftAndAway(double pressed, size_t modules) const {
    ASSERT_GE(leftAt, 0) << "the panel module never ended";
    EXPECT_NEAR(leftAt - pressed, 0.15 + 0.4, 0.05) << "Next moved on once, at its time";
    EXPECT_EQ(seen, "") << "still on the screen";
    EXPECT_FALSE(usable) << c_.tool << " was the player's again after its module";
    if (card_) {
      EXPECT_FLOAT_EQ(card_->share(), share_) << "painted after its module";
    }
    EXPECT_EQ(engine::Trace::recorded("module_begin").size(), modules);
    EXPECT_TRUE(engine::Trace::recorded("error").empty()) << engine::Trace::recorded("error")[0].dump();
  }

  double leftAt = -1;
  std::string seen;
  bool usable = false;

 private:
  EarlyNext c_;
  engine::Runtime& rt_;
  engine::ScratchCard* card_ = nullptr;
  float share_ = -1;
};

// Plays the level (`step`: one move of a finger, or a frame) until the colour of the panel module
// is chosen, presses the panel's Next `c.after` s later (`idle` steps one frame) or as soon as it
// shows, then plays on to the level's Next button. `pressed` is when the panel's Next was pressed.
template <class Step, class Idle, class Tap>
void playWithEarlyNext(engine::Runtime& rt, const EarlyNext& c, Step step, Idle idle, Tap tap, double& pressed) {
  using namespace engine;
  ModulesControl& mc = *ModulesControl::instance;
  auto now = [&] { return rt.time().time; };
  const double limit = now() + 900;
  while (!(mc.scratchNum == c.module && MakeoverSelection::Val_Reset == 1) && now() < limit) step();
  ASSERT_EQ(mc.scratchNum, c.module) << "the finger never chose a colour there";
  const double chosen = now();
  GameObject& next = *rt.findPath("MakeupPanels/nextBtn");
  while (now() < chosen + c.after - 1e-9 || !next.activeInHierarchy()) idle();
  pressed = now();
  tap(uiScreenQuad(next, Screen::size())->bounds().center());
  GameObject& levelNext = *rt.findPath("LevelFrame/NextBtn");
  while (!levelNext.activeInHierarchy() && now() < limit) step();
  ASSERT_TRUE(levelNext.activeInHierarchy()) << "stuck in module " << mc.scratchNum;
}

}  // namespace leveltest
