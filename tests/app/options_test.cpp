/*
 * Checks parseOptions from argument list to result: a good command line leaves the error empty and
 * fills the options, a bad one yields a message. One test reads full command lines, one walks a
 * table of refusals and one takes values at the limits of their ranges. Refusals are matched by
 * substring, so a table entry may hold just the telling part of a message.
 */
#include <gtest/gtest.h>

#include "app/options.h"

using bloom::parseOptions;

TEST(Options, GoodCommandLines) {
  auto r = parseOptions({"--headless", "--trace", "t.jsonl", "--until", "7.5", "--ads", "off", "--size", "1080x1920",
                         "--scene", "MainMenu", "--data-dir", "/tmp/d", "--screenshots", "shots", "--autoplay"});
  // Stops the test on a refused line, since until is dereferenced below and might hold no value.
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
  // Giving a trace file does not switch step tracing on; that takes its own flag.
  EXPECT_FALSE(r.options.traceSteps);
  EXPECT_TRUE(parseOptions({"--trace", "t.jsonl", "--trace-steps"}).options.traceSteps);
  EXPECT_EQ(parseOptions({}).error, "");
}

TEST(Options, BadCommandLinesSayWhatWasWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // "--headless" after --scene counts as a missing value, yet "-1" after --until reaches the
  // number check. Spellings such as "0x10", "inf" and " 7" are ones strtod would take, so these
  // rows hold the parser to plain decimal numbers.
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
      {{"--until", "0x10"}, "--until takes a number of seconds from 0 to 10000000, got '0x10'"},
      {{"--until", "inf"}, "--until takes a number"},
      {{"--until", "nan"}, "--until takes a number"},
      {{"--until", "7.5s"}, "--until takes a number"},
      {{"--until", "1e8"}, "--until takes a number"},
      {{"--until", " 7"}, "--until takes a number"},
      {{"--step", "1e-300"}, "--step takes seconds from 0.0001 to 1, got '1e-300'"},
      {{"--step", "0x1p-4"}, "--step takes seconds"},
      {{"--seed", "1e3"}, "--seed takes a whole number from 0 to 4294967295, got '1e3'"},
      {{"--seed", "4294967296"}, "--seed takes a whole number"},
      {{"--seed", "-1"}, "--seed takes a whole number"},
      {{"--size", "5.4e2x960"}, "--size takes WIDTHxHEIGHT"},
      {{"--size", "0x100x960"}, "--size takes WIDTHxHEIGHT"},
      {{"--data-dir", ""}, "--data-dir needs a value, got an empty one"},
      {{"--trace", ""}, "--trace needs a value, got an empty one"},
      {{"--replay", ""}, "--replay needs a value, got an empty one"},
      {{"--screenshots", ""}, "--screenshots needs a value, got an empty one"},
  };
  for (auto& c : cases) {
    auto r = parseOptions(c.args);
    // An empty error fails here too, so a bad line that is accepted does not pass unnoticed.
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
}

// The edges of each range are still accepted.
TEST(Options, ValuesAtTheEdgesOfTheirRanges) {
  // The seed is 2^32 - 1; one more is refused in the table above. Exponents are fine for --until,
  // though --seed refuses "1e3".
  auto r = parseOptions({"--step", "0.0001", "--until", "1e7", "--seed", "4294967295", "--size", "64x8192"});
  ASSERT_EQ(r.error, "");
  EXPECT_DOUBLE_EQ(r.options.step, 0.0001);
  EXPECT_DOUBLE_EQ(*r.options.until, 1e7);
  EXPECT_EQ(r.options.seed, 4294967295u);
  EXPECT_EQ(r.options.width, 64);
  EXPECT_EQ(r.options.height, 8192);
  EXPECT_DOUBLE_EQ(*parseOptions({"--until", "0"}).options.until, 0);
  EXPECT_DOUBLE_EQ(*parseOptions({"--until", "2.5e1"}).options.until, 25);
}
