/*
 * Checks analytics reporting and the sound service against what they leave behind. The analytics
 * tests send events through the manager before and after its dependency check, then read back the
 * output file; the sound tests store a setting, create the service and see whether an audio source
 * is playing. The check runs on another thread, so a frame must start it and joinChecks must wait
 * for it before readiness is tested.
 */
#include <fstream>

#include "engine/core/log.h"
#include "shell/ad_service.h"
#include "shell/play_sound.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

using namespace engine;

class AnalyticsTest : public ShellTest {
 protected:
  void SetUp() override {
    startWorld();
    file = data / "analytics.jsonl";
    Analytics::setOutputFile(file.string());
  }
  // Reads the whole file afresh on each call, one JSON value per line. A file that was never
  // created gives an empty list, and a malformed line throws and fails the test.
  std::vector<json> written() {
    std::vector<json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
      if (!line.empty()) out.push_back(json::parse(line));
    return out;
  }
  fs::path file;
};

TEST_F(AnalyticsTest, AnEventBeforeTheDependencyCheckIsDroppedAndTheSameEventAfterItIsWritten) {
  rt->activeScene().create("Analytics").addComponent<AnalyticsManager>();
  AnalyticsManager::LogEvent("face4_start", "face4_start", "started");  // the check has not even begun
  EXPECT_FALSE(AnalyticsManager::isReady());
  frame();  // the wrapper starts its check
  // Without this wait the result would depend on whether the other thread had finished.
  Analytics::joinChecks();
  EXPECT_TRUE(AnalyticsManager::isReady());
  AnalyticsManager::LogEvent("face4_start", "face4_start", "started");

  auto lines = written();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "face4_start");
  EXPECT_EQ(lines[0]["params"]["face4_start"], "started");
  EXPECT_EQ(events("analytics").size(), 1u);
}

TEST_F(AnalyticsTest, AFailedCheckIsLoggedOnceAndReportingStaysOff) {
  // Set before the frame that starts the check. The result is static and would outlive this test,
  // so the last line puts it back.
  Analytics::setCheckResult(DependencyStatus::UnavailableMissing);
  LogCapture log;
  rt->activeScene().create("Analytics").addComponent<AnalyticsManager>();
  frame();
  Analytics::joinChecks();
  frame();  // the main thread reports what the service's thread found
  // A second frame after the report, to show that the message is not repeated.
  frame();
  EXPECT_EQ(log.count("UnavailableMissing"), 1u);
  EXPECT_FALSE(AnalyticsManager::isReady());
  AnalyticsManager::LogEvent("face1_end", "face1_end", "completed");
  EXPECT_TRUE(written().empty());
  Analytics::setCheckResult(DependencyStatus::Available);
}

class SoundTest : public ShellTest {
 protected:
  void SetUp() override { startWorld(); }
  PlaySound& service() { return addSoundService(); }
  // Gives a source with a clip that is not yet playing; the scene's object owns it.
  AudioSource& effect(const char* name = "Effect") {
    auto& s = rt->activeScene().create(name).addComponent<AudioSource>();
    s.clip = Audio::clip("sounds/pop");
    return s;
  }
};

TEST_F(SoundTest, WithEffectsStoredOffAnEffectRequestStopsTheSourceInsteadOfPlayingIt) {
  Settings::set(Keys::isStopTheVolume, 1);
  PlaySound& ps = service();
  AudioSource& fx = effect();
  fx.play();  // already sounding when the request comes
  ASSERT_TRUE(fx.isPlaying());
  ps.PlaySfx(&fx.gameObject(), false);
  EXPECT_FALSE(fx.isPlaying());
  // Even a request with its own clip and the last argument true does not get past the setting.
  ps.PlaySfx(&fx.gameObject(), Audio::clip("sounds/chime_success"), true);
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_EQ(fx.clip->path(), "sounds/pop") << "with effects off the clip is not even assigned";
}

TEST_F(SoundTest, OnlyTheValueOneSwitchesEffectsOff) {
  // Any nonzero test of the setting would fail here: 2 leaves effects on.
  Settings::set(Keys::isStopTheVolume, 2);
  PlaySound& ps = service();
  AudioSource& fx = effect();
  ps.PlaySfx(&fx.gameObject(), false);
  EXPECT_TRUE(fx.isPlaying());
}

TEST_F(SoundTest, APlayingEffectIsNotRestartedUnlessOverridden) {
  PlaySound& ps = service();
  AudioSource& fx = effect();
  ps.PlaySfx(&fx.gameObject(), false);
  double ends = fx.playedUntil();
  // Time has to pass, or a restart would end at the same moment and go unnoticed. Here a restart
  // moves the end later.
  runTo(0.05);
  ps.PlaySfx(&fx.gameObject(), false);
  EXPECT_EQ(fx.playedUntil(), ends);
  ps.PlaySfx(&fx.gameObject(), true);
  EXPECT_GT(fx.playedUntil(), ends);
  // Missing objects and objects without a source are no requests at all.
  ps.PlaySfx(nullptr, false);
  ps.PlaySfx(&rt->activeScene().create("Silent"), Audio::clip("sounds/pop"), false);
}

TEST_F(SoundTest, WithMusicStoredOffNoMusicPlays) {
  Settings::set(Keys::isStopTheMusic, 1);
  PlaySound& ps = service();
  // The music source sits on the service's own object.
  EXPECT_FALSE(ps.gameObject().getComponent<AudioSource>()->isPlaying());
  EXPECT_TRUE(events("music").empty());
}

}  // namespace
}  // namespace shelltest
