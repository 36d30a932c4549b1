/*
 * Plays a pimple module from the first tool to the closing zoom, with three pimples that each need
 * two tools. A touch makes a pimple current, and the tool of its current step also sets that
 * step's phase flag; count goes up once the step is finished. When all three have finished a step,
 * the next tool comes in, and after the last step the module zooms out and ends. Expected times
 * are measured from the frame of a contact, which moveOnto returns.
 */
#include "tests/pipeline/pipeline_test_support.h"

using namespace engine;
using namespace pipetest;

namespace {

// Three pimples in a row above the tools' rest place, each treated in two steps: tweezers (four
// frames, back to rest after each pinch), then cream (stays where it pinched).
class PimpleTest : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    tweezers = &makeTool("Tweezers", {0, -4}, {6, -4});
    tweezers->havePinchedEndPos = true;
    tweezers->pinchSfx = Audio::clip("sounds/tweezers");
    cream = &makeTool("Cream", {0, -4}, {-6, -4});
    cream->sceneSfx = Audio::clip("sounds/cream");
    // Tool and pimple boxes touch only when their centres are within 0.2 + 0.25 = 0.45 on both
    // axes. The pimples stand 2 units apart, so a tool can never touch two at once.
    for (MakeupTool* t : {tweezers, cream}) t->collider()->size = {0.4f, 0.4f};
    for (int i = 0; i < 4; ++i) frames4.push_back(solid({20, 20}, "frame" + std::to_string(i)));
    MakeUpModule m;
    m.moduleType = ModuleType::PimplePinch;
    for (int i = 0; i < 3; ++i) {
      GameObject& o = make("Pimple" + std::to_string(i), {float(i - 1) * 2, 2});
      o.addComponent<BoxCollider2D>().size = {0.5f, 0.5f};
      auto& p = o.addComponent<PimplePinch>();
      // The position in this list is the step number that phase and count refer to: 0 is the
      // tweezers with four frames, 1 the cream with none.
      p.pinchAnimation = {PinchAnimation{frames4, &tweezers->gameObject()}, PinchAnimation{{}, &cream->gameObject()}};
      GameObject& overlay = make("Overlay", {}, &o);
      overlay.addComponent<SpriteRenderer>();
      overlay.setActive(false);
      p.childBase = &overlay;
      GameObject& hint = make("Hint", {}, &o);
      // Starts switched off, so a visible hint proves that the module turned it on.
      hint.addComponent<SpriteRenderer>().setEnabled(false);
      p.indication = &hint;
      pimples.push_back(&p);
      Pimple rec;
      rec.pimpleObj = &o;
      rec.indicationObj = &hint;
      // The record names a single step without frames, while the component above holds both. The
      // tests see two steps and the tweezers' frames, so those come from the component.
      rec.pinchAnimtion = {PinchAnimation{{}, &tweezers->gameObject()}};
      m.pimples.push_back(rec);
    }
    rig = &make("Rig");
    // Starts at twice the size the zoom ends on, so that the zoom out has something to change.
    rig->transform().localScale = {2, 2};
    m.haveZoomOut = true;
    m.character2 = rig;
    m.characterScale2 = {1, 1};
    // Comes last because the module is copied into the argument here; later changes to m would not
    // reach the sequencer.
    mc = &makeSequencer({m});
  }

  Vec2 at(int pimple) const { return pimples[size_t(pimple)]->gameObject().transform().position().xy(); }
  bool hintOn(int pimple) const { return pimples[size_t(pimple)]->indication->getComponent<SpriteRenderer>()->enabled(); }
  // True only if all three are on. A false result therefore means that at least one is off, not
  // that all are.
  bool collidersOn() const {
    for (auto* p : pimples)
      if (!p->gameObject().getComponent<BoxCollider2D>()->enabled()) return false;
    return true;
  }
  // Presses on the tool where it is now.
  void press(MakeupTool& t) {
    es->down(screenOf(t.gameObject()));
    frame();
  }
  // Moves the finger (and the tool it drags) over a pimple; returns the frame's time.
  double moveOnto(int pimple) {
    // Jumps straight to the pimple in one frame, so nothing lying between is touched. The time
    // returned is that of the contact frame, the zero point for the checks that follow.
    es->move(screenOf(at(pimple)));
    frame();
    return now();
  }
  void release() {
    es->up(es->position());
    frame();
  }

  MakeupTool* tweezers = nullptr;
  MakeupTool* cream = nullptr;
  std::vector<SpriteRef> frames4;
  std::vector<PimplePinch*> pimples;
  GameObject* rig = nullptr;
  ModulesControl* mc = nullptr;
};

TEST_F(PimpleTest, ThreePimplesTwoStepsChangeToolsThenZoomOut) {
  frame();
  EXPECT_EQ(PimplePinch::pinched.get(), pimples[0]);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(hintOn(i));
  runTo(now() + 0.5);  // the tweezers fly in
  ASSERT_EQ(Trace::recorded("tool_ready").size(), 1u);
  EXPECT_EQ(Trace::recorded("tool_ready")[0]["tool"], "Tweezers");

  // A tool of another step only changes the current pimple.
  cream->gameObject().transform().setPosition({at(0), 0});
  frame();
  EXPECT_EQ(PimplePinch::pinched.get(), pimples[0]);
  // The cream belongs to step 1 and this pimple is at step 0, so the contact must not count as a
  // treatment.
  EXPECT_FALSE(pimples[0]->phase[0]);
  EXPECT_TRUE(cream->enabled());
  // Moved back out of the way by hand, so that it doesn't touch a pimple during the tweezers'
  // step.
  cream->gameObject().transform().setPosition({-6, -4, 0});
  frame();

  // First contact: pimple 1, then the tweezers fly back while the frames play.
  press(*tweezers);
  double c1 = moveOnto(1);
  EXPECT_EQ(PimplePinch::pinched.get(), pimples[1]);
  // The phase flag is set at the moment of contact. The count follows only when the step is over,
  // as the checks on pimple 2 below show.
  EXPECT_TRUE(pimples[1]->phase[0]);
  EXPECT_FALSE(tweezers->enabled());
  EXPECT_TRUE(tweezers->isInDragArea);
  EXPECT_FALSE(collidersOn());
  EXPECT_FALSE(hintOn(1));
  EXPECT_TRUE(hintOn(0));
  EXPECT_EQ(pimples[1]->gameObject().getComponent<AudioSource>()->clip, tweezers->pinchSfx);
  release();
  // Half a second covers the flight back to rest, after which the tool and the pimples accept
  // contact again.
  runTo(c1 + 0.5);
  EXPECT_TRUE(collidersOn());
  EXPECT_TRUE(tweezers->enabled());
  EXPECT_FALSE(tweezers->isInDragArea);
  EXPECT_NEAR(tweezers->gameObject().transform().localPosition.y, -4, 1e-4);

  // Touching the pimple that has done the step: it becomes current, the tool goes on with the finger.
  press(*tweezers);
  moveOnto(1);
  EXPECT_EQ(PimplePinch::pinched.get(), pimples[1]);
  // A repeated touch starts no new pinch, so the tool is not taken from the finger and the same
  // drag can go on to pimple 0.
  EXPECT_TRUE(tweezers->enabled());
  EXPECT_FALSE(tweezers->isInDragArea);
  EXPECT_NEAR(screenOf(tweezers->gameObject()).x, screenOf(at(1)).x, 1e-2);
  EXPECT_FALSE(pimples[0]->phase[0]);
  moveOnto(0);
  EXPECT_TRUE(pimples[0]->phase[0]);
  EXPECT_EQ(PimplePinch::pinched.get(), pimples[0]);
  release();
  runTo(now() + 0.5);
  press(*tweezers);
  double c3 = moveOnto(2);
  release();
  // Only the release frame has passed since the contact, so the step is begun but not yet counted.
  EXPECT_EQ(pimples[2]->count, 0);
  runTo(c3 + 0.5);
  for (auto* p : pimples) EXPECT_EQ(p->count, 1);
  EXPECT_FALSE(hintOn(0));
  // The tweezers leave (rest, then away), the cream comes in and the hints are back.
  runTo(c3 + 1.5);
  EXPECT_NEAR(tweezers->gameObject().transform().localPosition.x, 6, 1e-4);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(hintOn(i));
  runTo(c3 + 2.0);
  auto ready = Trace::recorded("tool_ready");
  ASSERT_EQ(ready.size(), 2u);
  EXPECT_EQ(ready[1]["tool"], "Cream");
  // Four half seconds: the pinch ends, the tweezers go to rest, they leave, and the cream flies
  // in, which makes c3 + 2.0.
  EXPECT_TIME(ready[1]["t"].get<double>(), c3 + 0.5 + 0.5 + 0.5 + 0.5);
  EXPECT_EQ(pimples[2]->gameObject().getComponent<AudioSource>()->clip, cream->sceneSfx);

  // Without havePinchedEndPos the cream stays on each pimple and goes on with the finger.
  press(*cream);
  // One press serves all three pimples this time, since the cream is not sent back in between.
  moveOnto(0);
  EXPECT_TRUE(pimples[0]->phase[1]);
  EXPECT_TRUE(cream->enabled());
  EXPECT_FALSE(cream->isInDragArea);
  moveOnto(2);
  double c6 = moveOnto(1);
  for (auto* p : pimples) EXPECT_TRUE(p->phase[1]);
  // The third contact completes the step for all pimples, so here the cream is switched off at
  // once even though it stayed on after the first.
  EXPECT_FALSE(cream->enabled());
  release();
  runTo(c6 + 0.5);
  for (auto* p : pimples) EXPECT_EQ(p->count, 2);
  EXPECT_TRUE(pimples[0]->IsPinchAllStepCompleted());
  // Adds up to c6 + 2.8, just past the module's end, which is expected at c6 + 2.7.
  runTo(c6 + 1.0 + 0.7 + 1.0 + 0.1);
  auto ends = traceTimes("module_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TIME(ends[0], c6 + 0.5 + 0.5 + 0.7 + 1);
  EXPECT_NEAR(rig->transform().localScale.x, 1, 1e-5);
  EXPECT_FALSE(collidersOn());
  EXPECT_FALSE(cream->enabled());
  // Still two: no further tool may be handed over after the last step.
  EXPECT_EQ(Trace::recorded("tool_ready").size(), 2u);
}

TEST_F(PimpleTest, PinchFramesShowForAFifthOfASecondEachAndTheLastOneStays) {
  frame();
  runTo(now() + 0.5);
  press(*tweezers);
  double c = moveOnto(0);
  GameObject& overlay = *pimples[0]->childBase;
  EXPECT_TRUE(overlay.activeSelf());
  // Reads the renderer again on every call, so each mark sees the sprite shown at that time.
  auto shown = [&] { return overlay.getComponent<SpriteRenderer>()->sprite; };
  EXPECT_EQ(shown(), frames4[0]);
  struct Mark {
    double after;
    size_t frame;
  };
  // The marks lie close on either side of the changes at 0.2, 0.4 and 0.6 s. For instance 0.57 /
  // 0.2 is 2.85, so frame 2 is still up, and 0.61 gives frame 3. The mark at 1.5 s checks that the
  // last frame stays.
  const Mark marks[] = {{0.17, 0}, {0.21, 1}, {0.37, 1}, {0.41, 2}, {0.57, 2}, {0.61, 3}, {1.5, 3}};
  for (const Mark& m : marks) {
    runTo(c + m.after);
    EXPECT_EQ(shown(), frames4[m.frame]) << m.after << " s after the pinch";
  }
  release();
}

TEST_F(PimpleTest, PinchEffectHandsThePinchToTheLevelAnimation) {
  struct Anim : Component {
    int pinches = 0, intros = 0;
    void Pinch() {
      ++pinches;
      PimplePinch* p = PimplePinch::pinched.get();
      // AnimateIt is given the step that count stands at now, so it comes before NextPinch, which
      // ends the pinch and hands the tool back.
      p->AnimateIt(p->count);
      p->NextPinch();
    }
    void Intro() {
      ++intros;
      // Reports the intro as finished within the same call, so the start animation adds no waiting
      // time of its own.
      PimplePinch::pinched->StartAnimationComplete();
    }
  };
  // Has to come before the add calls below, which name the methods by the op names given here.
  registerType<Anim>("Anim", [](TypeBuilder<Anim>& b) { b.op("Pinch", &Anim::Pinch).op("Intro", &Anim::Intro); });
  auto& anim = make("Level").addComponent<Anim>();
  tweezers->havePinchEffect = true;
  // Undoes the setting from SetUp. Otherwise the tweezers would fly back after a pinch and be off
  // for that time, and the last check couldn't hold.
  tweezers->havePinchedEndPos = false;
  tweezers->pinchAnimationFunc.add(anim, "Pinch");
  tweezers->haveStartAnimation = true;
  tweezers->startAnimationFunc.add(anim, "Intro");
  // Created before the first frame, so that messages logged while the tool comes in are caught as
  // well.
  LogCapture log;
  frame();
  runTo(now() + 0.5);
  EXPECT_EQ(anim.intros, 1);
  EXPECT_TRUE(tweezers->enabled());
  EXPECT_TRUE(tweezers->collider()->enabled());
  EXPECT_TRUE(log.contains("Tweezers"));
  EXPECT_TRUE(log.contains("456"));
  ASSERT_EQ(Trace::recorded("tool_ready").size(), 1u);
  press(*tweezers);
  moveOnto(2);
  EXPECT_EQ(anim.pinches, 1);
  EXPECT_EQ(pimples[2]->childBase->getComponent<SpriteRenderer>()->sprite, frames4[0]);
  EXPECT_TRUE(tweezers->enabled());  // handed straight back by NextPinch
  release();
}

}  // namespace
