// The log and the trace carry any message: a name from a damaged file may hold any bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "tests/support/temp_dir.h"

using namespace engine;

namespace {

const std::string kBad = "\xef\xbf\xbd";  // U+FFFD, what each bad byte becomes

// Replacement goes by byte and not by broken sequence: a letter cut to two bytes yields two marks,
// and a three-byte surrogate yields three. Valid text comes back unchanged.
TEST(TraceAndLog, BytesThatAreNotUtf8AreReplacedOneByOne) {
  struct Case {
    const char* what;
    std::string in, out;
  };
  const Case cases[] = {
      {"plain text", "Main Menu", "Main Menu"},
      {"two- three- and four-byte letters", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xb8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xb8"},
      {"a lone byte", "Main\xffMenu", "Main" + kBad + "Menu"},
      {"a letter cut short", "a\xe2\x82", "a" + kBad + kBad},
      {"an overlong slash", "\xc0\xaf", kBad + kBad},
      {"a surrogate", "\xed\xa0\x80", kBad + kBad + kBad},
      {"past the last code point", "\xf4\x90\x80\x80", kBad + kBad + kBad + kBad},
      {"a continuation byte alone", "\x80x", kBad + "x"},
  };
  for (auto& c : cases) EXPECT_EQ(validUtf8(c.in), c.out) << c.what;
}

// Reads one JSON value per line. A malformed line makes parse throw, which fails the calling test.
std::vector<nlohmann::json> traceLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST(TraceAndLog, ATracedEventOrErrorWithBadBytesIsWrittenNotThrown) {
  bloomtest::TempDir dir{"trace_test"};
  std::filesystem::path file = dir.path() / "t.jsonl";
  ASSERT_TRUE(Trace::open(file.string()));
  {
    LogCapture quiet;
    EXPECT_NO_THROW(Trace::event("scene_requested", {{"name", "Main\xffMenu"}}));
    // An error line goes to the log capture and to the open trace, which is why the file ends up
    // with two lines although only one event was traced.
    EXPECT_NO_THROW(Log::error("unknown scene 'Main\xffMenu'"));
    ASSERT_EQ(quiet.lines().size(), 1u);
    EXPECT_EQ(quiet.lines()[0].text, "unknown scene 'Main" + kBad + "Menu'");
  }
  // The trace is closed before it is read back, so that the file is complete.
  Trace::close();
  EXPECT_FALSE(Trace::failed());
  auto lines = traceLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "Main" + kBad + "Menu");
  EXPECT_EQ(lines[1]["message"], "unknown scene 'Main" + kBad + "Menu'");
}

TEST(TraceAndLog, ATraceThatCannotBeWrittenIsNoticed) {
  // On Linux this device opens normally but reports a full disk on writing, so the failure can
  // appear only once an event is written.
  ASSERT_TRUE(Trace::open("/dev/full"));
  testing::internal::CaptureStderr();
  Trace::event("one");
  // A second failing write, to show that the message is not repeated.
  Trace::event("two");
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Trace::failed());
  Trace::close();
  size_t at = said.find("cannot write the trace file /dev/full");
  ASSERT_NE(at, std::string::npos) << said;
  // Searching from just past the first match finds a second message if there is one.
  EXPECT_EQ(said.find("cannot write", at + 1), std::string::npos) << "said once: " << said;
  bloomtest::TempDir dir{"trace_test"};
  // Opening a new trace must reset the failure left by the previous one.
  ASSERT_TRUE(Trace::open((dir.path() / "t.jsonl").string()));
  Trace::event("three");
  Trace::close();
  EXPECT_FALSE(Trace::failed()) << "a new trace starts clean";
}

}  // namespace
