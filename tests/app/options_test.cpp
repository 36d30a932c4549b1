#include <gtest/gtest.h>

#include "app/options.h"

using bloom::parseOptions;

TEST(Options, GoodCommandLines) {
  auto r = parseOptions({"--headless", "--trace", "t.jsonl", "--until", "7.5", "--ads", "off", "--size", "1080x1920",
                         "--scene", "MainMenu", "--data-dir", "/tmp/d", "--screenshots", "shots", "--autoplay"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_TRUE(r.options.autoplay);
  EXPECT_EQ(r.options.tracePath, "t.jsonl");
  EXPECT_DOUBLE_EQ(*r.options.until, 7.5);
  EXPECT_FALSE(r.options.ads);
  EXPECT_EQ(r.options.width, 1080);
  EXPECT_EQ(r.options.height, 1920);
  EXPECT_EQ(r.options.scene, "MainMenu");
  EXPECT_EQ(r.options.dataDir, "/tmp/d");
  EXPECT_FALSE(r.options.traceSteps);
  EXPECT_TRUE(parseOptions({"--trace", "t.jsonl", "--trace-steps"}).options.traceSteps);
  EXPECT_EQ(parseOptions({}).error, "");
}

TEST(Options, BadCommandLinesSayWhatWasWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--trace"}, "--trace needs a value"},
      {{"--until", "soon"}, "--until takes a number"},
      {{"--until", "-1"}, "--until takes a number"},
      {{"--ads", "maybe"}, "--ads takes on or off, got 'maybe'"},
      {{"--size", "100"}, "--size takes WIDTHxHEIGHT"},
      {{"--size", "10x10"}, "--size takes WIDTHxHEIGHT"},
      {{"--step", "0"}, "--step takes seconds"},
      {{"--scene", "--headless"}, "--scene needs a value"},
      {{"--record", "a", "--replay", "b"}, "cannot be used together"},
      {{"--trace-steps"}, "--trace-steps needs --trace FILE"},
  };
  for (auto& c : cases) {
    auto r = parseOptions(c.args);
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
}
