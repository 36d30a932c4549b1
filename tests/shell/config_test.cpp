/*
 * Checks how GameConfig reads its JSON: a complete text, the file in the build directory, a table
 * of bad inputs and a path that can't be opened. parse returns a config and reports success
 * through its ok argument, while load acts on the process-wide config behind get and set. Each
 * failure must also leave a log line, so LogCapture is created before the call it watches.
 */
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "shell/game_config.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

using namespace engine;

TEST(GameConfigTest, ReadsEveryEntry) {
  bool ok = false;
  GameConfig c = GameConfig::parse(R"({"appId": "com.example.spa", "storePrefix": "market://details?id=",
      "privacyPolicy": "https://example.org/p", "moreGames": "https://example.org/dev", "houseAds": false})", "game.json", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(c.storePage(), "market://details?id=com.example.spa");
  EXPECT_EQ(c.privacyPolicy, "https://example.org/p");
  EXPECT_EQ(c.moreGames, "https://example.org/dev");
  EXPECT_FALSE(c.houseAds);
}

TEST(GameConfigTest, TheShippedFileIsComplete) {
  bool ok = false;
  std::ifstream in(buildDir() / "config" / "game.json");
  // A stream that failed to open gives an empty text here, and the key search below then fails for
  // every key.
  std::string text((std::istreambuf_iterator<char>(in)), {});
  LogCapture log;
  GameConfig c = GameConfig::parse(text, "config/game.json", ok);
  EXPECT_TRUE(ok) << (log.lines().empty() ? "" : log.lines().front().text);
  // An entry missing from the file could go unseen in the parsed values, which may hold defaults,
  // so the raw text is searched.
  for (const char* key : {"appId", "storePrefix", "privacyPolicy", "moreGames", "houseAds"})
    EXPECT_NE(text.find(std::string("\"") + key + "\""), std::string::npos) << key;
  EXPECT_TRUE(Links::isOpenable(c.storePage()));
}

// name serves twice: as the suffix of the test's name and as the key for the extra checks in the
// test body, so renaming a case can switch its checks off.
struct BadConfig {
  const char* name;
  const char* text;
  const char* message;  // part of the error
};

class GameConfigErrors : public ::testing::TestWithParam<BadConfig> {};

// Each bad entry is one clear error; that entry keeps its default and the others are read.
TEST_P(GameConfigErrors, AreReportedAndTheDefaultsStand) {
  const BadConfig& b = GetParam();
  LogCapture log;
  Trace::startRecording();
  // Starts as true so that parse has to clear it; the tests of good texts start from false for the
  // same reason.
  bool ok = true;
  GameConfig c = GameConfig::parse(b.text, "config/game.json", ok);
  Trace::stopRecording();
  EXPECT_FALSE(ok);
  EXPECT_TRUE(log.contains(b.message, LogLevel::Error)) << (log.lines().empty() ? "(no log)" : log.lines().front().text);
  EXPECT_TRUE(log.contains("config/game.json", LogLevel::Error));
  EXPECT_FALSE(Trace::recorded("error").empty()) << "configuration errors are traced";
  GameConfig d;
  EXPECT_EQ(c.appId, std::string(b.name) == "appId" ? d.appId : c.appId);
  if (std::string(b.name) == "link") {
    EXPECT_EQ(c.privacyPolicy, d.privacyPolicy);
    EXPECT_EQ(c.appId, "com.example.spa") << "the good entries are still read";
  }
  // The trailing comma makes the whole text unreadable, so even its well-formed appId must not be
  // taken over.
  if (std::string(b.name) == "json") {
    EXPECT_EQ(c.storePage(), d.storePage());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameConfigErrors,
    ::testing::Values(BadConfig{"json", R"({"appId": "com.example.spa",})", "bad JSON"},
                      BadConfig{"notObject", R"(["com.example.spa"])", "expected a JSON object"},
                      BadConfig{"unknown", R"({"houseAd": true})", "unknown entry 'houseAd'"},
                      BadConfig{"appId", R"({"appId": "com example"})", "'appId'"},
                      BadConfig{"link", R"({"appId": "com.example.spa", "privacyPolicy": "file:///etc/passwd"})", "'privacyPolicy'"},
                      BadConfig{"linkType", R"({"moreGames": 42})", "'moreGames' must be a text"},
                      BadConfig{"flag", R"({"houseAds": "yes"})", "'houseAds' must be true or false"}),
    [](const ::testing::TestParamInfo<BadConfig>& i) { return std::string(i.param.name); });

TEST(GameConfigTest, AMissingFileIsAnErrorAndTheGameUsesTheDefaults) {
  LogCapture log;
  GameConfig changed;
  // An appId set beforehand shows that a failed load resets the shared config instead of leaving
  // it alone.
  changed.appId = "com.other";
  GameConfig::set(changed);
  EXPECT_FALSE(GameConfig::load("/nonexistent/config/game.json"));
  EXPECT_TRUE(log.contains("/nonexistent/config/game.json", LogLevel::Error));
  EXPECT_EQ(GameConfig::get().appId, GameConfig{}.appId);
  GameConfig::set(GameConfig{});
}

}  // namespace
}  // namespace shelltest
