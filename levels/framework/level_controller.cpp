#include "levels/framework/level_controller.h"

#include <optional>

#include "engine/assets/resources.h"
#include "engine/core/callback_list.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/fx/particle_system.h"
#include "engine/input/event_system.h"
#include "engine/render/button.h"
#include "engine/render/canvas.h"
#include "engine/render/render_tweens.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/settings.h"
#include "engine/tween/tween.h"
#include "levels/framework/scene_steps.h"
#include "pipeline/makeover_selection.h"
#include "engine/scratch/scratch_card.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"
#include "shell/ad_service.h"
#include "shell/game_manager.h"
#include "shell/play_sound.h"

using namespace engine;
using namespace levelsteps;

namespace {

// The scene's module sequencer, or nullptr.
ModulesControl* sequencer() { return ModulesControl::instance.get(); }

// Every scene change goes through the loading scene.
void loadLoadingScene() {
  if (SceneManager::exists()) SceneManager::current().loadScene("Loading");
}

// The UI image of an object (the dim screen, a bar's fill).
UiImage* imageOf(GameObject* o) { return o ? o->getComponent<UiImage>() : nullptr; }

}  // namespace

// ---- Steps the level routines share

PimplePinch* LevelController::pimple() { return PimplePinch::pinched.get(); }

GameObject* LevelController::pimpleObject() {
  PimplePinch* p = pimple();
  return p ? &p->gameObject() : nullptr;
}

GameObject* LevelController::pimpleParent() {
  GameObject* o = pimpleObject();
  return o ? o->parent() : nullptr;
}

GameObject* LevelController::pinchTool() {
  PimplePinch* p = pimple();
  if (!p || p->count < 0 || size_t(p->count) >= p->pinchAnimation.size()) return nullptr;
  return p->pinchAnimation[size_t(p->count)].pinchTool.get();
}

std::string LevelController::pimpleName() {
  PimplePinch* p = pimple();
  return p ? p->gameObject().name : std::string();
}

void LevelController::animatePinchStep() {
  if (PimplePinch* p = pimple()) startRoutine("AnimateIt", p->AnimateIt_Wait(p->count));
}

void LevelController::nextPinch() {
  if (PimplePinch* p = pimple()) p->NextPinch();
}

void LevelController::finishPinchStep() {
  animatePinchStep();
  nextPinch();
}

void LevelController::enableCurrentTool() {
  ScratchCardManager* card = ModulesControl::manager.get();
  if (!card || card->inputObjects.empty() || !card->inputObjects[0]) return;
  // A card left by an earlier module is not this module's: its tool stays off, or a panel left
  // before its colour was painted would hand its brush back during the next module.
  MakeUpModule* running = sequencer() ? sequencer()->currentModule() : nullptr;
  if (!running || running->scratchObject.get() != &card->gameObject()) return;
  if (auto* tool = card->inputObjects[0]->getComponent<MakeupTool>()) tool->setEnabled(true);
}

void LevelController::startAnimationComplete() {
  if (PimplePinch* p = pimple()) p->StartAnimationComplete();
}

void LevelController::checkZoomIn() {
  if (ModulesControl* mc = sequencer()) mc->CheckZoomIn();
}

void LevelController::nextModule() {
  if (ModulesControl* mc = sequencer()) mc->NextModule(false);
}

// Child k of SoundObj, or nullptr.
GameObject* LevelController::soundChild(int k) const { return SoundObj ? SoundObj->child(size_t(k)) : nullptr; }

// Plays child k of SoundObj through the sound service, without restarting it.
void LevelController::sfx(int k) {
  if (auto* ps = PlaySound::Instance()) ps->PlaySfx(soundChild(k), false);
}

// Stops child k of SoundObj.
void LevelController::stopSfx(int k) {
  if (GameObject* o = soundChild(k))
    if (auto* src = o->getComponent<AudioSource>()) src->stop();
}

// Restores the unlocked makeup items, then reports the level start (levels 3, 5, 7, 9: 0.2 s later).
void LevelController::start() {
  if (panelRow(level_)) restoreUnlocks();
  if (row().startAtOnce)
    reportStart();
  else
    startRoutine("Start_Wait", Start_Wait());
}

// The delayed start report.
Routine LevelController::Start_Wait() {
  co_await wait(0.2);
  reportStart();
}

// The analytics event "faceN_start".
void LevelController::reportStart() {
  std::string ev = "face" + std::to_string(level_) + "_start";
  Trace::event("level_start", {{"level", level_}});
  AnalyticsManager::LogEvent(ev, ev, "started");
}

// Items stored as unlocked (value 1 under the item's name) lose their lock and answer again.
void LevelController::restoreUnlocks() {
  auto restore = [](const std::vector<Ref<GameObject>>& items) {
    for (auto& ref : items) {
      GameObject* item = ref.get();
      if (!item || Settings::get(item->name) != 1) continue;
      if (GameObject* lock = item->child(1)) lock->setActive(false);
      if (auto* b = item->getComponent<Button>()) b->interactable = true;
    }
  };
  restore(Lipstick_P1);
  restore(EyeShade_P1);
}

// The loading overlay (Loading_fun): shown and fading in from 0.2 s, the title tween and the bar
// filling from 2.35 s. The caller takes it away again.
Routine LevelController::Loading_Wait() {
  co_await wait(0.2);
  if (GameObject* o = LoadingObj.get()) {
    o->setActive(true);
    if (auto* g = o->getComponent<CanvasGroup>()) fade(*g, 1, 2);
  }
  co_await wait(2.15);
  playTweens("Title_ID");
  if (GameObject* bar = BarObj.get())
    if (UiImage* fill = imageOf(bar->child(0))) tweenFill(*fill, 1, 3.5).ease(Ease::Linear);
  co_await wait(3.5);
}

// The overlay comes up, the interstitial is asked for at 6 s, the overlay goes at 6.55 s and is
// emptied at 6.56 s so the next break starts from an empty bar.
Routine LevelController::AdvertBreak() { return AdvertBreak_Wait().named("AdvertBreak"); }

Routine LevelController::AdvertBreak_Wait() {
  Trace::event("advert_break", {{"phase", "begin"}});
  callOperation(*this, "Loading_fun");
  co_await wait(6);
  AdService::Instance().ShowInterstitial(4);
  co_await wait(0.55);
  setActive(LoadingObj, false);
  co_await wait(0.01);
  if (GameObject* bar = BarObj.get())
    if (UiImage* fill = imageOf(bar->child(0))) tweenFill(*fill, 0, 0);
  if (GameObject* o = LoadingObj.get())
    if (auto* g = o->getComponent<CanvasGroup>()) fade(*g, 0, 0);
  Trace::event("advert_break", {{"phase", "end"}});
}

// The finale (ReadyChar_fun, bound to the end of the level's last module): advert break, fade to black, the finished look, fade back, then the buttons (or the rate prompt).
Routine LevelController::ReadyChar_Wait() {
  co_await wait(0.1);
  co_await AdvertBreak();
  co_await wait(0.1);
  co_await wait(0.2);
  fadeTo(DimScreen.get(), 1, 1, Ease::Linear);
  co_await wait(1.05);
  dressCharacter();
  co_await wait(0.05);
  playTweens("Face_id");
  setActive(LV_Txt, false);
  co_await wait(0.5);
  fadeTo(DimScreen.get(), 0, 1, Ease::Linear);
  // The finished look is heard as it comes out of the dark.
  playNamedSound("Finale_Sound");
  co_await wait(row().step9Wait);
  finaleButtons();
  std::string ev = "face" + std::to_string(level_) + "_end";
  AnalyticsManager::LogEvent(ev, ev, "completed");
  Trace::event("level_end", {{"level", level_}});
}

// Puts the finished look on while the screen is dark, all at once.
void LevelController::dressCharacter() {
  const LevelRow& r = row();
  if (r.bg) setSprite(BG.get(), r.bg);
  if (GameObject* face = FaceObj.get()) {
    if (GameObject* body = face->child(size_t(r.bodyChild))) {
      // A body drawn by a child of a holder (the holder placed, the picture offset inside it) takes
      // the finale's sprite on that child.
      GameObject* picture = body->getComponent<SpriteRenderer>() || body->childCount() == 0 ? body : body->child(0);
      if (r.bodySprite) setSprite(picture, r.bodySprite);
      Tween::moveLocal(*body, {r.bodyPos, 0}, 0);
      Tween::scale(*body, r.bodyScale, 0);
    }
    if (GameObject* layers = face->child(0)) {
      if (r.lensSprite) setSprite(layers->child(3), r.lensSprite);
      for (int k : r.layersOff)
        if (GameObject* l = layers->child(size_t(k))) l->setActive(false);
      for (int k : r.layersOn)
        if (GameObject* l = layers->child(size_t(k))) l->setActive(true);
    }
    Tween::moveLocal(*face, {r.charPos, 0}, 0);
    Tween::scale(*face, r.charScale, 0);
  }
  setActive(FrameObj, true);
  if (GameObject* p = Runtime::current().find(r.particle)) {
    p->setActive(true);
    if (auto* ps = p->getComponent<ParticleSystem>()) ps->play();
  }
}

// The finale's last step, as the level's table row says.
void LevelController::finaleButtons() {
  if (row().finaleEnd == FinaleEnd::RatePrompt && askRatePrompt()) return;
  showNextAndReplay();
}

// The rate prompt lives in another module; it is reached by its registered type and operation so
// that the frame does not depend on it.
bool LevelController::askRatePrompt() {
  if (callOperationOnType("Rateus", "ShowRateusPanel")) return true;
  Log::warn(std::string(row().controller) + ": no Rateus took ShowRateusPanel; Next and Replay are shown at once");
  return false;
}

// Shows the two buttons that leave the level.
void LevelController::showNextAndReplay() {
  setActive(NextBtn, true);
  setActive(ReplayBtn, true);
}

// Level 10's BtnOn_Fun: Next and Replay after 0.3 s.
Routine LevelController::BtnOn_Wait() {
  co_await wait(0.3);
  showNextAndReplay();
}

// The three buttons (Home_fun, Next_fun, Reply_fun): a click sound, then the way out 0.26 s later.

// Back to the main menu through the loading scene; progress stays as it is.
Routine LevelController::Home_Wait() {
  playNamedSound("HomeBtn_Sound");
  co_await wait(0.26);
  GameManager::Instance().SceneName = "MainMenu";
  loadLoadingScene();
}

// Stores the next progress value and goes to the next level of the play order.
Routine LevelController::Next_Wait() {
  playNamedSound("Next_Sound");
  co_await wait(0.26);
  Settings::set(Keys::Lvl_Comp, row().nextLvlComp);
  GameManager::Instance().SceneName = row().nextKey;
  loadLoadingScene();
}

// The same level again; progress stays as it is.
Routine LevelController::Replay_Wait() {
  playNamedSound("Reply_Sound");
  co_await wait(0.26);
  GameManager::Instance().SceneName = row().replayKey;
  loadLoadingScene();
}

// The panels' opening (EyeShade_Panel, Lipstick_Panel), bound to the start of their modules. The sequencer slides the panel in at 0.72 s; Next comes up with its one listener at 1.24 s.
Routine LevelController::Panel_Wait(bool eyeShade) {
  co_await wait(0.72);
  if (auto* s = sequencer()) s->CheckModule();
  co_await wait(0.52);
  if (GameObject* nb = nextBtn.get()) {
    if (auto* b = nb->getComponent<Button>()) {
      // The panel's Next routine, under its name in the level's panel row.
      Ref<LevelController> self(this);
      std::string next = eyeShade ? panelRow(level_)->eyeShadeNext : panelRow(level_)->lipstickNext;
      b->addListener([self, next] {
        if (LevelController* c = self.get()) callOperation(*c, next);
      });
    }
    nb->setActive(true);
  }
}

// Nothing: a panel module moves on through its Next button, never by itself.
void LevelController::PanelModuleEnd() { Log::debug(std::string(row().controller) + ": panel module done; its Next button moves on"); }

// Next can be pressed once; the tool and the panel leave, an advert break where the level has one,
// then the next module.
Routine LevelController::PanelClose_Wait(bool eyeShade) {
  const PanelRow p = panelRow(level_).value();
  sfx(p.soundChild);
  if (GameObject* nb = nextBtn.get()) {
    if (auto* b = nb->getComponent<Button>()) b->removeAllListeners();
    nb->setActive(false);
  }
  MakeoverSelection::Val_Reset = 0;
  co_await wait(0.15);
  GameObject* tool = (eyeShade ? Tool2_MU : Tool4_MU).get();
  moveTo(tool, eyeShade ? Tool2_MU_EndPos : Tool4_MU_EndPos, 0.4, Ease::Linear);
  // A tool that came in riding a holder (the eye-shadow kit) takes the holder out with it.
  if (MakeupTool* mt = tool ? tool->getComponent<MakeupTool>() : nullptr; mt && mt->dependendOnParent && mt->parentEndPos)
    moveTo(tool->parent(), mt->parentEndPos, 0.4, Ease::Linear);
  moveTo((eyeShade ? Panel_EyeShade : Panel_Lipstick).get(), PanelSceneEndPos, 0.4, Ease::Linear);
  co_await wait(0.4);
  if (eyeShade ? p.eyeShadeBreak : p.lipstickBreak) {
    co_await wait(0.1);
    co_await AdvertBreak();
    co_await wait(0.1);
  }
  nextModule();
}

// Remembers the pressed lock and asks for a video; the reward unlocks the lock pressed last.
void LevelController::ShowRewardedVideo() {
  EventSystem* es = EventSystem::current();
  obj = Ref<GameObject>(es ? es->currentSelected() : nullptr);
  Ref<LevelController> self(this);
  AdService::Instance().ShowRewardedVideo(0, [self] {
    if (LevelController* c = self.get()) c->CompleteMethod();
  });
}

// The reward: the remembered lock's item is unlocked for good.
void LevelController::CompleteMethod() {
  GameObject* lock = obj.get();
  if (!lock) return;
  if (GameObject* item = lock->parent()) {
    Settings::set(item->name, 1);
    if (auto* b = item->getComponent<Button>()) b->interactable = true;
  }
  lock->setActive(false);
  playNamedSound("Unlock_Sound");
}

// Plays the effect object of that name through the sound service; a scene without it stays silent.
void LevelController::playNamedSound(const char* name) {
  if (auto* ps = PlaySound::Instance()) ps->PlaySfx(Runtime::current().find(name), false);
}

