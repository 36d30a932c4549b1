/*
 * Drives the loading scene on simulated time and checks where a stored key leads. The tests lay
 * out a folder of scenes, start the world on it, put a key in the shared GameManager and load
 * "Loading"; probes and recorded events then show what happened and when. Others ask the routing
 * functions directly, covering levels that are not built, a scene that fails to load, the table
 * itself and the sprites loaded ahead. The folder has to be complete before the world starts, and
 * the key set before the loading scene is loaded.
 */
#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/render/ui_image.h"
#include "shell/loading.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

using namespace engine;

// The parameterized test takes a copy before it removes a level, so this list stays whole from one
// case to the next.
const std::vector<std::string> kDestinations = {"Face1_Treatment", "Face2_Treatment", "Face3_Treatment", "Face4_Treatment",
                                                "Face5_Treatment", "Face6_Treatment", "Face7_Treatment", "Face8_Treatment",
                                                "Face9_Treatment", "Face10_Treatment", "MainMenu"};

struct RouteCase {
  std::string key;
  int interstitial;
  std::string scene;
  bool error;  // reported, and the main menu instead
  // GoogleTest finds this by argument lookup when it prints a failing case. The quotes make the
  // empty key and the trailing space of "Level1 " visible.
  friend void PrintTo(const RouteCase& c, std::ostream* os) { *os << '"' << c.key << "\" -> " << c.scene; }
};

// ShellTest is already a GoogleTest fixture, so only the parameter interface is mixed in;
// TestWithParam would bring in a second Test base.
class LoadingRoute : public ShellTest, public ::testing::WithParamInterface<RouteCase> {};

// Through the game's own loading scene, with a stand-in for each destination.
TEST_P(LoadingRoute, ShowsTheRowsInterstitialAt46AndLoadsItsSceneAt48) {
  const RouteCase& c = GetParam();
  std::vector<std::string> stubs = kDestinations;
  std::erase(stubs, "Face3_Treatment");  // a level that is not built yet
  startWorld(scenesWith("route", {"Loading"}, stubs));
  addSoundService();
  GameManager::Instance().SceneName = c.key;
  load("Loading");
  // A fill is never negative, so a fillAt still at -1 means its probe did not run, and the
  // comparison with 1 fails.
  float fillBefore = -1, fillAt = -1;
  bool jingle = false;
  // The two fill probes stand a microsecond either side of 4.2 s, which pins the moment the bar
  // fills and not just that it does. They are registered before runTo, which carries the clock
  // past them.
  probe(4.2 - 1e-6, [&] { fillBefore = at("Canvas/Bar/Fill").getComponent<UiImage>()->fillAmount; });
  probe(4.2 + 1e-6, [&] { fillAt = at("Canvas/Bar/Fill").getComponent<UiImage>()->fillAmount; });
  probe(4.4 + 1e-6, [&] { jingle = at("Completed_Audio").getComponent<AudioSource>()->isPlaying(); });
  runTo(5.0);

  EXPECT_LT(fillBefore, 1);
  EXPECT_EQ(fillAt, 1) << "the bar is full 4.2 s in";
  EXPECT_TRUE(jingle) << "Completed_Audio plays 4.4 s in";
  auto ads = events("ad");
  // Stops the test here if the count is wrong, since the lines below index the first advert.
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_EQ(ads[0]["call"], "interstitial");
  EXPECT_EQ(ads[0]["index"], c.interstitial);
  EXPECT_AT(ads[0]["t"], 4.6);
  json request = firstEvent("scene_request", "scene", c.scene);
  ASSERT_FALSE(request.is_null()) << "no request for " << c.scene;
  EXPECT_AT(request["t"], 4.8);
  EXPECT_EQ(scenes->activeSceneName(), c.scene);
  auto errors = events("error");
  EXPECT_EQ(errors.size(), c.error ? 1u : 0u);
  // The count above is only an EXPECT, so the test goes on after a mismatch and the list may be
  // empty here.
  if (c.error && !errors.empty()) {
    // The key is searched for with its quotes, so "Level1 " must be reported with its space and
    // the empty key as a bare pair of quotes.
    EXPECT_NE(errors[0]["message"].get<std::string>().find("\"" + c.key + "\""), std::string::npos);
  }
}

// The interstitial is not the level number: Level5 shows 4 and Level6 shows 1. Rows that end with
// an error expect index 0 and the main menu.
INSTANTIATE_TEST_SUITE_P(
    RoutingTable, LoadingRoute,
    ::testing::Values(RouteCase{"Level1", 1, "Face1_Treatment", false}, RouteCase{"Level2", 2, "Face2_Treatment", false},
                      RouteCase{"Level4", 4, "Face4_Treatment", false}, RouteCase{"Level5", 4, "Face5_Treatment", false},
                      RouteCase{"Level6", 1, "Face6_Treatment", false}, RouteCase{"Level7", 2, "Face7_Treatment", false},
                      RouteCase{"Level8", 3, "Face8_Treatment", false}, RouteCase{"Level9", 2, "Face9_Treatment", false},
                      RouteCase{"Level10", 4, "Face10_Treatment", false}, RouteCase{"MainMenu", 0, "MainMenu", false},
                      // Level 3's scene is missing from this folder: the next level of the play
                      // order (3, then 1) instead, with its own row's interstitial.
                      RouteCase{"Level3", 1, "Face1_Treatment", false},
                      // Keys outside the table: exact, case-sensitive text.
                      RouteCase{"Level11", 0, "MainMenu", true}, RouteCase{"level1", 0, "MainMenu", true},
                      RouteCase{"Level1 ", 0, "MainMenu", true}, RouteCase{"", 0, "MainMenu", true}),
    [](const ::testing::TestParamInfo<RouteCase>& i) {
      // GoogleTest needs unique, non-empty names without spaces. The empty key becomes
      // key_empty_goes_home, and "Level1 " becomes key_Level1__goes_home, distinct from
      // key_Level1.
      std::string n = i.param.key.empty() ? "empty" : i.param.key;
      std::replace(n.begin(), n.end(), ' ', '_');
      return "key_" + n + (i.param.error ? "_goes_home" : "");
    });

class LoadingFailure : public ShellTest {};

// A game with only levels 4 and 2 built: the level after 2 in the play order comes round to 4.
TEST_F(LoadingFailure, MissingLevelsArePassedOverAlongThePlayOrder) {
  startWorld(scenesWith("partial", {"Loading"}, {"MainMenu", "Face4_Treatment", "Face2_Treatment"}));
  struct Case { std::string key, scene; };
  for (const Case& c : {Case{"Level3", "Face4_Treatment"}, Case{"Level10", "Face4_Treatment"}, Case{"Level4", "Face4_Treatment"},
                        Case{"Level1", "Face4_Treatment"}, Case{"Level5", "Face4_Treatment"}})
    EXPECT_EQ(std::string(Loading::destinationFor(c.key).scene), c.scene) << c.key;
  auto missing = events("level_missing");
  // Five lookups but four reports: Level4 is built, so asking for it passes nothing over.
  ASSERT_EQ(missing.size(), 4u);
  EXPECT_EQ(missing[0]["instead"], "Level4");
  EXPECT_TRUE(events("error").empty());
}

// With levels 2 and 4 built, a missing level was no error; here the search finds none at all, and
// that is reported once as an error.
TEST_F(LoadingFailure, WithNoLevelBuiltAMissingLevelLeadsHome) {
  startWorld(scenesWith("none", {"Loading"}, {"MainMenu"}));
  EXPECT_EQ(std::string(Loading::destinationFor("Level2").scene), "MainMenu");
  ASSERT_EQ(events("error").size(), 1u);
  EXPECT_NE(events("error")[0]["message"].get<std::string>().find("going to the main menu"), std::string::npos);
}

// A destination that exists but cannot be loaded leaves the player in the menu, not on a full bar.
TEST_F(LoadingFailure, ADestinationWithErrorsLeadsToTheMainMenu) {
  fs::path dir = scenesWith("broken", {"Loading"}, {"MainMenu"});
  // The file exists, so the level does not count as missing; the failure comes from its unknown
  // component type. The temporary stream closes at the end of the statement, so the text is on
  // disk before the world starts.
  std::ofstream(dir / "Face6_Treatment.json") << R"({"objects": [{"name": "C", "components": [{"type": "NoSuchType"}]}]})";
  startWorld(dir);
  GameManager::Instance().SceneName = "Level6";
  load("Loading");
  runTo(5.0);
  EXPECT_EQ(scenes->activeSceneName(), "MainMenu");
  // Index 1 belongs to Level6's own row, where the menu's row has 0: the advert follows the route
  // chosen, although the scene then fails to load.
  EXPECT_EQ(firstEvent("ad", "call", "interstitial")["index"], 1);
  bool reported = false;
  for (auto& e : events("error"))
    if (e["message"].get<std::string>().find("\"Face6_Treatment\" could not be loaded") != std::string::npos) reported = true;
  EXPECT_TRUE(reported);
}

// The routing table itself: eleven rows, in order, each key naming its level's scene.
TEST(RoutingTable, HasElevenRowsInOrder) {
  size_t n = 0;
  const Route* rows = routingTable(n);
  // The row count comes back through n and must hold before rows up to index 10 are read.
  ASSERT_EQ(n, 11u);
  const int indices[] = {1, 2, 3, 4, 4, 1, 2, 3, 2, 4, 0};
  // Index i holds level i + 1, so i = 4 expects Level5, Face5_Treatment and interstitial 4. The
  // menu's row breaks the pattern and is checked after the loop.
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(std::string(rows[i].key), "Level" + std::to_string(i + 1));
    EXPECT_EQ(std::string(rows[i].scene), "Face" + std::to_string(i + 1) + "_Treatment");
    EXPECT_EQ(rows[i].interstitialIndex, indices[i]);
  }
  EXPECT_EQ(std::string(rows[10].key), "MainMenu");
  EXPECT_EQ(std::string(rows[10].scene), "MainMenu");
  EXPECT_EQ(rows[10].interstitialIndex, 0);
}

class LoadingPreload : public ShellTest {};

// The destination's sprites, its prefabs' included, start loading with the loading scene.
TEST_F(LoadingPreload, ListsAndLoadsTheDestinationsSpritesBeforeItLoads) {
  fs::path dir = scenesWith("preload", {"Loading"}, {"MainMenu"});
  fs::create_directories(dir / "prefabs" / "test");
  std::ofstream(dir / "prefabs" / "test" / "Badge.json")
      << R"({"name": "Badge", "components": [{"type": "SpriteRenderer", "sprite": "UI/Btn_Close"}]})";
  // Loading_Bg is used twice and the Badge prefab is placed twice, to test for duplicates. The
  // text that looks like a sprite path and the audio clip must not be listed.
  std::ofstream(dir / "Face2_Treatment.json") << R"({"objects": [
    {"name": "Bg", "components": [{"type": "SpriteRenderer", "sprite": "Menu/Loading_Bg"}]},
    {"name": "Note", "components": [{"type": "UiText", "text": "Menu/NotASprite"}]},
    {"name": "Sound", "components": [{"type": "AudioSource", "clip": "sounds/pop"}]},
    {"prefab": "test/Badge", "name": "B1"}, {"prefab": "test/Badge", "name": "B2"},
    {"name": "Again", "components": [{"type": "SpriteRenderer", "sprite": "Menu/Loading_Bg"}]}]})";
  startWorld(dir);
  std::vector<std::string> paths = spritePathsOfScene(dir, "Face2_Treatment");
  // Each sprite appears once, in order of first use, with the prefab's sprite found through the
  // prefab's own file.
  EXPECT_EQ(paths, (std::vector<std::string>{"Menu/Loading_Bg", "UI/Btn_Close"}));
  // A scene without a file, and a name that climbs out of the folder, both give an empty list.
  EXPECT_TRUE(spritePathsOfScene(dir, "NoSuchScene").empty());
  EXPECT_TRUE(spritePathsOfScene(dir, "../Loading").empty());

  GameManager::Instance().SceneName = "Level2";
  load("Loading");
  // Counted right after the loading scene loads. The same count at 5.0 s, with the destination
  // active, shows that the switch itself loaded no further sprite.
  int afterLoading = Resources::store().stats().spritesLoaded;
  runTo(5.0);
  EXPECT_EQ(Resources::store().stats().spritesLoaded, afterLoading) << "every sprite of the destination was made while loading";
  EXPECT_EQ(scenes->activeSceneName(), "Face2_Treatment");
}

}  // namespace
}  // namespace shelltest
