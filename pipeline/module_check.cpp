/*
 * Inspects one module record and collects a phrase for each thing that would keep the sequencer
 * from running it. moduleProblems builds the field path used in the messages, runs the flag checks
 * and then those of the module's type, all appending to one list. The phrases start with a verb
 * because ModulesControl puts the scene and module name in front. Nothing is changed, so the
 * checks can be repeated: ModulesControl runs them for all modules at the start and again as each
 * one begins.
 */
#include "pipeline/module_check.h"

#include "engine/input/collider.h"
#include "engine/render/sprite_renderer.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/pimple_pinch.h"

using namespace engine;

namespace {

using Problems = std::vector<std::string>;

// An object as messages name it.
std::string quoted(const GameObject* o) { return "'" + o->path() + "'"; }

// The flags that promise a character or a level function without one.
void checkFlags(const MakeUpModule& m, const std::string& f, Problems& out) {
  // Without a character, ZoomIn_Wait would still spend its 0.7 + 1 seconds with nothing moving.
  if (m.haveZoom && !m.character) out.push_back("has haveZoom set but no character to zoom (" + f + "character)");
  if (m.haveZoomOut && !m.character2) out.push_back("has haveZoomOut set but no character2 to zoom out (" + f + "character2)");
  // CheckStartFunc invokes startFunction instead of calling CheckZoomIn, so the callbacks
  // themselves must carry the module on. CheckLastFunc treats endFunction and NextModule the same
  // way.
  if (m.haveStartFunction && m.startFunction.empty())
    out.push_back("has haveStartFunction set but an empty startFunction, so nothing would start its zoom-in (" + f + "startFunction)");
  if (m.haveEndFunction && m.endFunction.empty())
    out.push_back("has haveEndFunction set but an empty endFunction, so nothing would move on (" + f + "endFunction)");
}

// The card template every MakeOver item is cloned from, and the tree the sequencer relies on.
void checkTemplate(const MakeUp& list, Problems& out) {
  // The template belongs to the list, not to a module, so a faulty one is reported again for each
  // MakeOver module.
  const ScratchCardManager* tmpl = list.scratchCard.get();
  if (!tmpl) {
    out.push_back("has no scratch card to clone (MakeUp.scratchCard is empty)");
    return;
  }
  const GameObject& t = tmpl->gameObject();
  if (!t.getComponent<ScratchCard>() || !t.getComponent<ScratchProgress>())
    out.push_back("has a scratch card template " + quoted(&t) + " without a ScratchCard and a ScratchProgress (MakeUp.scratchCard)");
  // Child 2 is the visible surface: the sequencer puts the item's sprite there, and later presses
  // in a selection panel recolour it.
  const GameObject* surface = t.child(2);
  if (!surface || !surface->getComponent<SpriteRenderer>())
    out.push_back("has a scratch card template " + quoted(&t) + " without a SpriteRenderer on child 2 (MakeUp.scratchCard)");
}

// Items, placeholder, tool and panel of a MakeOver module.
void checkMakeOver(const MakeUp& list, const MakeUpModule& m, const std::string& f, Problems& out) {
  if (m.data.empty()) out.push_back("has no makeup items (" + f + "data is empty)");
  // The new card takes its parent, position and scale from pos, and its sorting order from the
  // SpriteRenderer on it.
  if (!m.pos)
    out.push_back("has no pos placeholder (" + f + "pos)");
  else if (!m.pos->getComponent<SpriteRenderer>())
    out.push_back("has a pos placeholder " + quoted(m.pos.get()) + " without a SpriteRenderer (" + f + "pos)");
  // Other input types use no tool, since setCardInput returns before reading the list. Just
  // tool[0] is examined because that is the entry the sequencer flies in.
  if (m.inputType == ScratchInputType::Object) {
    if (m.tool.empty())
      out.push_back("has no tool (" + f + "tool is empty)");
    else if (!m.tool[0])
      out.push_back("has no tool in " + f + "tool[0]");
    else if (!m.tool[0]->getComponent<MakeupTool>())
      out.push_back("has a tool " + quoted(m.tool[0].get()) + " without a MakeupTool (" + f + "tool[0])");
  }
  checkTemplate(list, out);
  // CheckModule slides the panel in only when both the panel and its marker are set. Otherwise no
  // button would come into view and the module would wait forever.
  if (m.haveSelection && !m.selectionPrefabParent)
    out.push_back("has haveSelection set but no selection panel (" + f + "selectionPrefabParent)");
  if (m.haveSelection && !m.selectionScenePos)
    out.push_back("has haveSelection set but no on-screen panel marker (" + f + "selectionScenePos)");
}

// The pimple objects of a PimplePinch module; returns the PimplePinch of each that has one.
std::vector<const PimplePinch*> checkPimpleObjects(const MakeUpModule& m, const std::string& f, Problems& out) {
  // Holds just the pimples that have a PimplePinch, so its indices can differ from those of
  // m.pimples: if pimple 1 of three has none, pinches[1] is pimple 2.
  std::vector<const PimplePinch*> pinches;
  for (size_t j = 0; j < m.pimples.size(); ++j) {
    const std::string at = f + "pimples[" + std::to_string(j) + "].pimpleObj";
    const GameObject* o = m.pimples[j].pimpleObj.get();
    if (!o) {
      out.push_back("has no pimple object in " + at);
      continue;
    }
    // A missing collider is reported, but the pimple still goes on to the step comparison.
    if (!o->getComponent<Collider>()) out.push_back("has a pimple " + quoted(o) + " without a BoxCollider2D (" + at + ")");
    if (auto* pp = o->getComponent<PimplePinch>())
      pinches.push_back(pp);
    else
      out.push_back("has a pimple " + quoted(o) + " without a PimplePinch (" + at + ")");
  }
  return pinches;
}

// The tool the sequencer brings in first, from the first Pimple record.
const GameObject* checkFirstTool(const MakeUpModule& m, const std::string& f, Problems& out) {
  // Needs at least one pimple, which checkPimplePinch makes sure of. PimplePinchModule follows the
  // same path to its tool.
  const Pimple& first = m.pimples[0];
  const std::string at = f + "pimples[0].pinchAnimtion[0].pinchTool";
  const GameObject* tool = first.pinchAnimtion.empty() ? nullptr : first.pinchAnimtion[0].pinchTool.get();
  if (first.pinchAnimtion.empty())
    out.push_back("has no pinch step on its first pimple (" + f + "pimples[0].pinchAnimtion is empty)");
  else if (!tool)
    out.push_back("has no first pinch tool (" + at + ")");
  else if (!tool->getComponent<MakeupTool>())
    out.push_back("has a first pinch tool " + quoted(tool) + " without a MakeupTool (" + at + ")");
  // Returned even without a MakeupTool, so checkSteps can still compare it. Null means the gap has
  // already been reported.
  return tool;
}

// Every pimple goes through the same steps with the same tools, the first one's starting the module.
void checkSteps(const std::vector<const PimplePinch*>& pinches, const GameObject* firstTool, const std::string& f, Problems& out) {
  // The caller must pass a non-empty list. The lead is the first pimple that has a PimplePinch,
  // not necessarily pimple 0.
  const PimplePinch& lead = *pinches[0];
  const std::string leadName = quoted(&lead.gameObject());
  if (lead.pinchAnimation.empty()) out.push_back("has a pimple " + leadName + " without pinch steps (PimplePinch.pinchAnimation is empty)");
  for (size_t k = 0; k < lead.pinchAnimation.size(); ++k) {
    const GameObject* t = lead.pinchAnimation[k].pinchTool.get();
    const std::string step = "step " + std::to_string(k) + " of pimple " + leadName;
    if (!t)
      out.push_back("has no pinch tool for " + step + " (PimplePinch.pinchAnimation[" + std::to_string(k) + "].pinchTool)");
    else if (!t->getComponent<MakeupTool>() || !t->getComponent<Collider>())
      out.push_back("has a pinch tool " + quoted(t) + " for " + step + " without a MakeupTool and a BoxCollider2D");
  }
  // Compares the objects themselves, so two tools with the same name still count as different.
  if (firstTool && !lead.pinchAnimation.empty() && lead.pinchAnimation[0].pinchTool.get() != firstTool)
    out.push_back("brings in " + quoted(firstTool) + " first (" + f + "pimples[0].pinchAnimtion[0].pinchTool) but pimple " + leadName +
                  " is treated by another tool at step 0");
  // Comparing each pimple with the lead is enough, since two that match the lead also match each
  // other.
  for (size_t j = 1; j < pinches.size(); ++j) {
    const PimplePinch& p = *pinches[j];
    const std::string pName = quoted(&p.gameObject());
    if (p.pinchAnimation.size() != lead.pinchAnimation.size()) {
      out.push_back("has pimples with different numbers of pinch steps: " + pName + " has " + std::to_string(p.pinchAnimation.size()) +
                    ", " + leadName + " has " + std::to_string(lead.pinchAnimation.size()));
      // The loop below uses one index for both lists: with 3 steps here and 2 in the lead, k = 2
      // would read past the lead's end.
      continue;
    }
    for (size_t k = 0; k < p.pinchAnimation.size(); ++k)
      if (p.pinchAnimation[k].pinchTool.get() != lead.pinchAnimation[k].pinchTool.get())
        out.push_back("has pimples with different tools at step " + std::to_string(k) + ": " + pName + " and " + leadName);
  }
}

// Pimples, their steps and tools of a PimplePinch module.
void checkPimplePinch(const MakeUpModule& m, const std::string& f, Problems& out) {
  if (m.pimples.empty()) {
    out.push_back("has no pimples (" + f + "pimples is empty)");
    // checkFirstTool reads pimples[0], so an empty list has to stop here.
    return;
  }
  std::vector<const PimplePinch*> pinches = checkPimpleObjects(m, f, out);
  const GameObject* firstTool = checkFirstTool(m, f, out);
  if (!pinches.empty()) checkSteps(pinches, firstTool, f, out);
}

}  // namespace

std::vector<std::string> moduleProblems(const MakeUp& list, int index) {
  // Returns early because the checks below need a real record. With two modules, index 2 or -1
  // gives this phrase alone.
  if (index < 0 || size_t(index) >= list.makeUpModules.size()) return {"does not exist"};
  const MakeUpModule& m = list.makeUpModules[size_t(index)];
  // For index 3 this is "makeUpModules[3].", and a check adds the field, as in
  // "makeUpModules[3].tool[0]".
  const std::string f = "makeUpModules[" + std::to_string(index) + "].";
  Problems out;
  // The order matters to NextModule, which logs just the first phrase when it refuses a module, so
  // flag problems come before those of the type. A module of type None gets the flag checks alone.
  checkFlags(m, f, out);
  if (m.moduleType == ModuleType::MakeOver) checkMakeOver(list, m, f, out);
  if (m.moduleType == ModuleType::PimplePinch) checkPimplePinch(m, f, out);
  return out;
}
