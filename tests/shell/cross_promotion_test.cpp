/*
 * Tests which entry a CrossPrromotionAdHandler card displays at each interval, how randomShow
 * changes the pick and what the card's button opens. Each test gets its card from card(), advances
 * game time with runTo and reads the text, image and adIndexToShow back. The tests that check
 * random picks seed the handler's static generator first, so their picks repeat from run to run.
 */
#include <set>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "shell/cross_promotion.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

using namespace engine;

class CrossPromotionTest : public ShellTest {
 protected:
  void SetUp() override { startWorld(); }
  // A card with three entries, its text, icon and button; not yet in the scene.
  CrossPrromotionAdHandler& card(bool randomShow, bool shuffle, float interval) {
    auto root = std::make_unique<GameObject>("Card");
    auto& name = root->addComponent<UiText>();
    auto& icon = root->addComponent<UiImage>();
    auto& btn = root->addComponent<Button>();
    auto& h = root->addComponent<CrossPrromotionAdHandler>();
    const char* icons[] = {"UI/Ad_Icon", "UI/Btn_Play", "UI/Btn_Close"};
    for (int i = 0; i < 3; ++i)
      h.ads.push_back({"Game " + std::to_string(i), Resources::sprite(icons[i]), "https://example.org/game" + std::to_string(i)});
    h.appNameText = Ref<UiText>(&name);
    h.iconHolder = Ref<UiImage>(&icon);
    h.urlOpenerBtn = Ref<Button>(&btn);
    h.randomShow = randomShow;
    h.shuffleAds = shuffle;
    h.shuffleIntervalInSec = interval;
    // Not 0, so a card that ignored the setting and showed the first entry would be noticed.
    h.adIndexToShow = 1;
    // The scene takes over ownership here. The returned reference stays usable because moving the
    // pointer does not move the object it points to.
    rt->activeScene().add(std::move(root));
    return h;
  }
};

TEST_F(CrossPromotionTest, WithoutRandomShowEveryIntervalShowsTheSameEntry) {
  CrossPrromotionAdHandler& h = card(false, true, 2);
  auto* text = h.gameObject().getComponent<UiText>();
  std::vector<std::string> seen;
  // With an interval of 2 s the card is written at 0, 2, 4 and 6 s, and each sample is taken half
  // a second later.
  for (double t : {0.5, 2.5, 4.5, 6.5}) {
    runTo(t);
    seen.push_back(text->text);
    text->text = "changed";  // each display step writes it again
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Game 1", "Game 1", "Game 1", "Game 1"}));
  EXPECT_EQ(h.gameObject().getComponent<UiImage>()->sprite->name(), "Btn_Play");
}

TEST_F(CrossPromotionTest, ThePressedButtonOpensOnlyTheEntryShownLast) {
  CrossPrromotionAdHandler::random().seed(7);
  CrossPrromotionAdHandler& h = card(true, true, 1);
  runTo(5.5);  // six display steps
  std::string shown = h.gameObject().getComponent<UiText>()->text;
  std::string expected = "https://example.org/game" + std::to_string(h.adIndexToShow);
  EXPECT_EQ(shown, "Game " + std::to_string(h.adIndexToShow));
  Trace::startRecording();
  h.gameObject().getComponent<Button>()->click();
  auto links = events("link");
  // Each display step connects the button anew. Six listeners left in place would give six link
  // events for the one click.
  ASSERT_EQ(links.size(), 1u) << "earlier listeners were removed";
  EXPECT_EQ(links[0]["url"], expected);
}

TEST_F(CrossPromotionTest, RandomShowVisitsEveryEntryAndShowsOnceWithoutShuffling) {
  CrossPrromotionAdHandler::random().seed(3);
  CrossPrromotionAdHandler& h = card(true, false, 1);
  // Lets the card start and make its own single display before the test calls DisplayAd itself.
  runTo(0.1);
  std::set<int> indices;
  for (int i = 0; i < 60; ++i) {
    h.DisplayAd();
    ASSERT_GE(h.adIndexToShow, 0);
    ASSERT_LT(h.adIndexToShow, 3);
    indices.insert(h.adIndexToShow);
  }
  EXPECT_EQ(indices.size(), 3u);
  std::string before = h.gameObject().getComponent<UiText>()->text;
  // At an interval of 1 s, five seconds would bring several more displays if shuffling were on.
  runTo(5);
  EXPECT_EQ(h.gameObject().getComponent<UiText>()->text, before) << "without shuffleAds the card shows once";
}

TEST_F(CrossPromotionTest, AnEmptyListShowsNothing) {
  CrossPrromotionAdHandler& h = card(true, true, 1);
  // The list must be emptied before the first runTo, or the card would already have shown an
  // entry.
  h.ads.clear();
  LogCapture log;
  runTo(3);
  EXPECT_EQ(h.gameObject().getComponent<UiText>()->text, "");
  EXPECT_TRUE(log.contains("has no entries", LogLevel::Warn));
}

}  // namespace
}  // namespace shelltest
