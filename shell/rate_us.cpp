#include "shell/rate_us.h"

#include <memory>

#include "engine/assets/resources.h"
#include "engine/core/callback_list.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/canvas.h"
#include "engine/render/ui_image.h"
#include "engine/render/ui_text.h"
#include "engine/storage/settings.h"
#include "engine/tween/tween.h"
#include "shell/game_manager.h"
#include "shell/helper.h"
#include "shell/popup_animation.h"

using namespace engine;

namespace {

// Next and Replay of the level-10 controller; skipped when the scene has none.
void levelButtonsOn() { callOperationOnType("Face10_Treatment", "BtnOn_Fun"); }

// The thank-you card: pops in, stays a moment and fades away, on real time (an advert or a
// pause may hold game time).
class ReviewThanksCard : public Component {
 public:
  static constexpr double kShown = 2.2;

  void start() override { startRoutine("ReviewThanks", Show_Wait()); }

  Routine Show_Wait() {
    GameObject* card = gameObject().findChild("Card");
    if (card) {
      card->transform().localScale = {0.6f, 0.6f};
      Tween::scale(*card, 1.0f, 0.3).ease(Ease::OutBack).unscaled();
    }
    co_await waitUnscaled(kShown);
    if (auto* g = gameObject().getComponent<CanvasGroup>())
      Tween::value(*g, [](CanvasGroup& c) { return c.alpha; }, 0.0f, [](CanvasGroup& c, float a) { c.alpha = a; }, 0.3).unscaled();
    co_await waitUnscaled(0.3);
    gameObject().destroy();
  }
};

// A UI element under `parent`, `size` reference pixels, at `pos` from its anchor.
GameObject& uiChild(GameObject& parent, const char* name, Vec2 pos, Vec2 size) {
  GameObject& o = parent.addChild(std::make_unique<GameObject>(name));
  o.transform().localPosition = {pos, 0};
  o.addComponent<RectTransform>().size = size;
  return o;
}

// A line of text on the card.
void caption(GameObject& parent, const char* name, const char* text, Vec2 pos, float size, Color color) {
  auto& t = uiChild(parent, name, pos, {700, size * 1.6f}).addComponent<UiText>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.raycastTarget = false;
}

}  // namespace

// Builds the card on its own canvas above everything; it removes itself.
void showReviewThanks() {
  if (!Runtime::exists()) return;
  auto root = std::make_unique<GameObject>("ReviewThanks");
  root->addComponent<Canvas>().sortingOrder = 900;
  auto& group = root->addComponent<CanvasGroup>();
  group.blocksRaycasts = false;
  root->addComponent<ReviewThanksCard>();
  GameObject& card = uiChild(*root, "Card", {0, 60}, {760, 540});
  auto& img = card.addComponent<UiImage>();
  img.sprite = Resources::store().trySprite("UI/Review_Thanks");
  img.raycastTarget = false;
  caption(card, "Title", "Thank you!", {0, -90}, 64, Color{0.353f, 0.227f, 0.290f, 1});
  caption(card, "Line", "Your stars make us bloom", {0, -160}, 38, Color{0.478f, 0.353f, 0.416f, 1});
  Runtime::current().activeScene().add(std::move(root));
}

// The review client is made with the scene; the offline dialog is the thank-you card.
void Rateus::start() {
  _reviewManager = std::make_unique<ReviewService>();
  ReviewService::setDialogPresenter(showReviewThanks);
}

// The prompt, unless a rating was ever given; then straight to Next and Replay.
void Rateus::ShowRateusPanel() {
  if (!Settings::hasKey(Keys::IsRate)) {
    if (panel) panel->setActive(true);
    return;
  }
  Log::debug("here");
  levelButtonsOn();
}

// A press on a star: remembered for good, and a good one asks for a review.
void Rateus::RateUs(int num) {
  if (num < miniumumStars) {
    Log::debug("CloseThePanel");
    levelButtonsOn();
  } else {
    for (size_t i = 0; i + 1 < stars.size(); ++i)
      if (stars[i]) stars[i]->setActive(true);
    startRoutine("review", review());
    startRoutine("PanelClose_fun", PanelClose_fun());
  }
  Settings::set(Keys::IsRate, 1);
}

// 1 s on: a ticket from the review service, then its dialog.
Routine Rateus::review() {
  co_await wait(1);
  if (!_reviewManager) _reviewManager = std::make_unique<ReviewService>();
  // The answers land in shared state: a backend may answer after this routine is gone.
  struct Pending {
    bool done = false;
    ReviewService::Result result;
  };
  auto request = std::make_shared<Pending>();
  _reviewManager->requestReviewFlow([request](ReviewService::Result r) {
    request->result = std::move(r);
    request->done = true;
  });
  // The condition holds a plain pointer: the frame keeps `request` alive while it waits.
  Pending* asked = request.get();
  co_await waitUntil([asked] { return asked->done; });
  if (!request->result.ok) {
    Log::debug("review flow not available: " + request->result.error);
    co_return;
  }
  _playReviewInfo = request->result.ticket;
  auto launched = std::make_shared<bool>(false);
  _reviewManager->launchReviewFlow(*_playReviewInfo, [launched](bool) { *launched = true; });
  bool* shown = launched.get();
  co_await waitUntil([shown] { return *shown; });
  _playReviewInfo.reset();
}

// 1 s on: Next and Replay.
Routine Rateus::PanelClose_fun() {
  co_await wait(1);
  levelButtonsOn();
}

// Registers Rateus, its thank-you card, PopupAnimation and Helper.
void registerRatePopupHelperTypes() {
  registerType<Rateus>("Rateus", [](TypeBuilder<Rateus>& b) {
    b.field("miniumumStars", &Rateus::miniumumStars).field("panel", &Rateus::panel).field("stars", &Rateus::stars);
    b.op("ShowRateusPanel", &Rateus::ShowRateusPanel).op("RateUs", &Rateus::RateUs);
    b.op("review", 0, [](Rateus& r, const json&) { r.startRoutine("review", r.review()); });
    b.routine("PanelClose_fun", &Rateus::PanelClose_fun);
  });
  registerType<ReviewThanksCard>("ReviewThanksCard");
  registerPopupAnimationType();
  registerHelperType();
}
