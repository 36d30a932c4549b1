#pragma once
// The pictures a play test leaves of a level in a folder when asked (its BLOOM_LEVELn_SHOTS): each
// tool as it is handed over, each card half done, the middle and the end of every pinch, a panel,
// an advert break and the finale. Level 1 and level 6 (built on its template) share it.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/levels/level_fixture.h"

namespace leveltest {

class ShotPlan {
 public:
  ShotPlan(Runtime& rt, Shots& shots) : rt_(rt), shots_(shots) {}

  void operator()() {
    ModulesControl* mc = ModulesControl::instance.get();
    MakeUpModule* m = mc ? mc->currentModule() : nullptr;
    module_ = mc ? mc->scratchNum + 1 : 0;
    auto ready = Trace::recorded("tool_ready");
    for (; seenReady_ < ready.size(); ++seenReady_) shots_.take(rt_, label("ready-" + ready[seenReady_]["tool"].get<std::string>()));
    size_t pinches = 0;
    for (PimplePinch* p : rt_.findObjectsOfType<PimplePinch>())
      for (bool done : p->phase) pinches += done;
    for (; seenPinches_ < pinches; ++seenPinches_) {
      later(0.9, label("pinch-mid"));
      later(2.2, label("pinch-late"));
    }
    for (auto& e : Trace::recorded("advert_break"))
      if (e["phase"] == "begin" && !breakShot_) {
        breakShot_ = true;
        later(3, "advert-break");
      }
    if (!finaleShot_ && !Trace::recorded("level_end").empty()) {
      finaleShot_ = true;
      later(0.3, "finale");
    }
    if (m && m->moduleType == ModuleType::MakeOver) watchCard(*m);
  }

 private:
  std::string label(const std::string& what) const {
    char b[16];
    std::snprintf(b, sizeof b, "m%02d-", module_);
    return b + what;
  }
  void later(double seconds, std::string name) {
    rt_.scheduler().at(Clock::Scaled, rt_.time().time + seconds, [this, name] { shots_.take(rt_, name); });
  }
  void watchCard(MakeUpModule& m) {
    if (rubbed_ == module_) return;
    if (m.haveSelection && MakeoverSelection::Val_Reset == 0 && m.selectionPrefabParent && m.selectionScenePos &&
        std::abs(m.selectionPrefabParent->transform().localPosition.y - m.selectionScenePos->transform().localPosition.y) <= 0.5f &&
        panelShot_ != module_) {
      panelShot_ = module_;
      shots_.take(rt_, label("panel"));
    }
    ScratchCardManager* card = ModulesControl::manager.get();
    if (!card || m.scratchObject.get() != &card->gameObject() || !card->isActiveAndEnabled()) return;
    auto* sc = card->gameObject().getComponent<ScratchCard>();
    if (sc && (sc->mode == ScratchMode::Erase ? sc->share() >= 0.5f : sc->share() <= 0.5f)) {
      rubbed_ = module_;
      shots_.take(rt_, label("rub"));
    }
  }

  Runtime& rt_;
  Shots& shots_;
  int module_ = 0, rubbed_ = -1, panelShot_ = -1;
  size_t seenReady_ = 0, seenPinches_ = 0;
  bool breakShot_ = false, finaleShot_ = false;
};

// The module that was running at game time t.
inline int moduleAt(const std::vector<json>& begins, double t) {
  for (int i = int(begins.size()) - 1; i >= 0; --i)
    if (t >= begins[size_t(i)]["t"].get<double>()) return i;
  return -1;
}

}  // namespace leveltest
