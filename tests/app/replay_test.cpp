/*
 * Checks that InputReplay takes a recording whole or refuses it with a message that names the line
 * or the file's problem. loadText is fed from a table of texts and load from a few paths; both
 * return success, report through an error string and leave the result in entries.
 */
#include "app/replay.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_dir.h"

using bloom::InputReplay;

namespace {

// Its frame number 3 matters below: a following line with frame 3 is accepted, one with frame 2
// goes backwards.
const std::string kGood = R"({"frame": 3, "kind": "down", "x": 10, "y": 20.5, "finger": 0})";

struct ReplayCase {
  const char* what;
  std::string text;
  const char* error;  // nullptr: the recording is good
  size_t entries = 0;
};

// The number 1e400 fits no double, so the JSON reading itself fails, while 1e39 is a valid double
// above the float limit of about 3.4e38 and fails the later field check. The second good line has
// no finger, which makes that field optional. The deep nesting must end in an error and not
// exhaust the stack.
std::vector<ReplayCase> replayCases() {
  return {
      {"good lines with a blank one and Windows line ends", kGood + "\r\n\n" + R"({"frame": 3, "kind": "up", "x": 10, "y": 20})" + "\n", nullptr, 2},
      {"an empty recording", "", nullptr, 0},
      {"a line that is not JSON", kGood + "\n{\"frame\": 4,\n", "r.jsonl:2: not a JSON object"},
      {"a number beyond a double", R"({"frame": 1, "kind": "down", "x": 1e400, "y": 0})", "r.jsonl:1: not a JSON object"},
      {"a coordinate beyond a float", R"({"frame": 1, "kind": "down", "x": 1e39, "y": 0})", "r.jsonl:1: expected {\"frame\": N"},
      {"a coordinate given as text", R"({"frame": 1, "kind": "down", "x": "1", "y": 0})", "r.jsonl:1: expected {\"frame\": N"},
      {"a negative frame", R"({"frame": -1, "kind": "down", "x": 1, "y": 0})", "r.jsonl:1: expected {\"frame\": N"},
      {"frames that go back", kGood + "\n" + R"({"frame": 2, "kind": "up", "x": 1, "y": 0})", "r.jsonl:2: frames must not go backwards"},
      {"an unknown kind", R"({"frame": 1, "kind": "tap", "x": 1, "y": 0})", "r.jsonl:1: kind must be down, move or up, got \"tap\""},
      {"a finger given as text", R"({"frame": 1, "kind": "down", "x": 1, "y": 0, "finger": "a"})", "r.jsonl:1: 'finger' must be a whole number, got string"},
      {"a finger past 32 bits", R"({"frame": 1, "kind": "down", "x": 1, "y": 0, "finger": 4294967296})", "r.jsonl:1: 'finger' must be a whole number"},
      {"a line nested deep", std::string(100000, '[') + std::string(100000, ']'), "r.jsonl:1: not a JSON object"},
  };
}

TEST(Replay, EachRecordingIsReadOrRefusedWithItsLine) {
  for (auto& c : replayCases()) {
    SCOPED_TRACE(c.what);
    InputReplay r;
    std::string error;
    bool ok = r.loadText(c.text, "r.jsonl", error);
    if (!c.error) {
      EXPECT_TRUE(ok) << error;
      EXPECT_EQ(r.entries().size(), c.entries);
      continue;
    }
    EXPECT_FALSE(ok);
    // Holds even where the first line was good: a refused recording keeps none of its entries.
    EXPECT_TRUE(r.entries().empty());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(Replay, OnlyARegularFileIsRead) {
  bloomtest::TempDir dir{"replay_test"};
  std::ofstream(dir.path() / "ok.jsonl") << kGood << "\n";
  struct FileCase {
    std::string path;
    const char* error;
  };
  // Reading /dev/zero would never reach an end, so it has to be refused by its file type before
  // its content is read.
  for (auto& c : {FileCase{(dir.path() / "ok.jsonl").string(), nullptr}, FileCase{dir.path().string(), "it is a folder"},
                  FileCase{"/dev/zero", "it is a character device"}, FileCase{(dir.path() / "none").string(), "there is no such file"}}) {
    SCOPED_TRACE(c.path);
    InputReplay r;
    std::string error;
    bool ok = r.load(c.path, error);
    EXPECT_EQ(ok, c.error == nullptr) << error;
    if (c.error) EXPECT_NE(error.find(c.error), std::string::npos) << error;
    else EXPECT_EQ(r.entries().size(), 1u);
  }
}

}  // namespace
