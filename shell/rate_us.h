#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/services/review.h"

// The rate prompt after the last level of the play order. It is shown once: any rating is stored
// under "IsRate". A rating at or above miniumumStars lights the stars and asks the in-app review
// service for its dialog; either way the level's Next and Replay come back afterwards.
class Rateus : public engine::Component {
 public:
  std::unique_ptr<engine::ReviewService> _reviewManager;  // the review service's client, made when the scene starts
  std::optional<engine::ReviewService::Ticket> _playReviewInfo;  // held only while the dialog is launched
  int miniumumStars = 0;
  engine::Ref<engine::GameObject> panel;
  std::vector<engine::Ref<engine::GameObject>> stars;

  void ShowRateusPanel();
  void RateUs(int num);

  // The review request, 1 s after a good rating, and the prompt's hand-back to the level 1 s after
  // any rating above the threshold.
  engine::Routine review();
  engine::Routine PanelClose_fun();

  void start() override;
};

// Shows the game's own thank-you card over everything for a moment: the offline review dialog.
void showReviewThanks();

// Registers Rateus, PopupAnimation and Helper with the type registry.
void registerRatePopupHelperTypes();
