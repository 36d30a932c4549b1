/*
 * Checks the settings store against real files in a temporary folder: values go in through one
 * store and are read back through another opened on the same folder, or straight from
 * settings.json. The later tests prepare a damaged, special, leftover or unusable entry before
 * opening the store, then look at three things together: the values in memory, the lines logged
 * and the names left in the folder. Log capture has to start before the store is constructed,
 * because loading and its error reports happen there.
 */
#include "engine/storage/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/storage/safe_file.h"
#include "tests/engine/storage/temp_folder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes a file with exactly these bytes.
void writeText(const fs::path& p, const std::string& text) {
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before any store opens it. Binary mode keeps the bytes exact.
  std::ofstream(p, std::ios::binary) << text;
}

// The whole text of a file.
std::string readText(const fs::path& p) {
  std::string out, error;
  // EXPECT rather than ASSERT, since ASSERT needs a function returning void; after a failed read
  // the caller still gets whatever is in out.
  EXPECT_TRUE(readWholeFile(p, out, error)) << error;
  return out;
}

// The names of every entry in a folder.
std::set<std::string> entries(const fs::path& dir) {
  // A sorted set makes comparisons independent of the order in which the folder is listed.
  std::set<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

}  // namespace

TEST(Settings, AbsentKeyReadsZeroAndFlagsCountOnlyOne) {
  TempFolder dir;
  SettingsStore s(dir.path());
  EXPECT_EQ(s.get("Lvl_Comp"), 0);
  EXPECT_FALSE(s.hasKey("Lvl_Comp"));
  EXPECT_EQ(s.get("Lvl_Comp", 7), 7);
  // A flag is on for exactly 1, so a stored 2 reads as off.
  s.set("isStopTheMusic", 2);
  EXPECT_FALSE(s.flag("isStopTheMusic"));
  s.set("isStopTheMusic", 1);
  EXPECT_TRUE(s.flag("isStopTheMusic"));
  // A stored 0 is not the same as an absent key: it is returned in place of the fallback 5.
  s.set("IsRate", 0);
  EXPECT_TRUE(s.hasKey("IsRate"));
  EXPECT_EQ(s.get("IsRate", 5), 0);
}

TEST(Settings, ChangesSurviveReopeningTheFolder) {
  TempFolder dir;
  {
    // The inner scope destroys this store before the folder is reopened, so the values below can
    // come only from the file.
    SettingsStore s(dir.path());
    s.set("Lvl_Comp", 4);
    s.set("Once", 1);
    s.set("Eye_Shade3", 1);
    s.set("Negative", -12);
    s.deleteKey("Eye_Shade3");
  }
  SettingsStore again(dir.path());
  EXPECT_EQ(again.get("Lvl_Comp"), 4);
  EXPECT_EQ(again.get("Once"), 1);
  EXPECT_EQ(again.get("Negative"), -12);
  EXPECT_FALSE(again.hasKey("Eye_Shade3"));
  again.deleteAll();
  // A fresh store is opened while the old one is still alive, which shows that deleteAll reached
  // the disk at once.
  EXPECT_TRUE(SettingsStore(dir.path()).values().empty());
  // The safe write leaves only the settings file behind, no temporary.
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"settings.json"});
}

TEST(Settings, FileIsAJsonObjectOfIntegers) {
  TempFolder dir;
  SettingsStore s(dir.path());
  s.set("Lvl_Comp", 3);
  s.set("IsRate", 1);
  // The store is still open and was not flushed, so each set must already be in the file.
  // Comparing the whole document also rules out extra entries.
  auto doc = nlohmann::json::parse(readText(dir.path() / "settings.json"));
  EXPECT_EQ(doc, (nlohmann::json{{"IsRate", 1}, {"Lvl_Comp", 3}}));
}

TEST(Settings, FacadeReopensOnSetDataDir) {
  TempFolder dir;
  Settings::setDataDir(dir.path() / "player");
  EXPECT_EQ(Settings::dataDir(), dir.path() / "player");
  Settings::set("Lvl_Comp", 9);
  // Changing folder swaps the whole set of values: the key reads 0 here and 9 again after the
  // switch back, loaded from disk.
  Settings::setDataDir(dir.path() / "other");
  EXPECT_EQ(Settings::get("Lvl_Comp"), 0);
  Settings::setDataDir(dir.path() / "player");
  EXPECT_EQ(Settings::get("Lvl_Comp"), 9);
  EXPECT_TRUE(Settings::flush());
  Settings::setDataDir({});
}

TEST(Settings, EveryWriteIsTraced) {
  TempFolder dir;
  SettingsStore s(dir.path());
  Trace::startRecording();
  s.set("Lvl_Comp", 2);
  s.set("Lvl_Comp", 2);
  s.set("Once", 1);
  s.deleteKey("Once");
  auto sets = Trace::recorded("settings_set");
  auto deletes = Trace::recorded("settings_delete");
  Trace::stopRecording();
  // Setting the same value twice is traced twice, so the three sets include the repeat as entry 1
  // and Once is entry 2.
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0]["key"], "Lvl_Comp");
  EXPECT_EQ(sets[0]["value"], 2);
  EXPECT_EQ(sets[2]["key"], "Once");
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0]["key"], "Once");
}

struct DamagedCase {
  // Becomes part of the test name, so labels must be unique and hold only letters, digits and
  // spaces.
  const char* label;
  std::string content;
  const char* reason;  // a fragment of the reported reason
};

// "[1,1,...]" of n elements.
std::string longList(size_t n) {
  // The first element is written up front so that each later one brings its own comma: n = 3 gives
  // "[1,1,1]".
  std::string s = "[1";
  for (size_t i = 1; i < n; ++i) s += ",1";
  return s + "]";
}

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFile, IsSetAsideReportedOnceAndTheStoreStartsEmpty) {
  TempFolder dir;
  fs::path file = dir.path() / "settings.json";
  writeText(file, GetParam().content);
  LogCapture log;
  SettingsStore s(dir.path());
  EXPECT_TRUE(s.values().empty());
  EXPECT_EQ(s.get("Lvl_Comp"), 0);
  // ASSERT stops the test here if nothing was logged, because the next lines index entry 0.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.lines()[0].text.find(file.string()), std::string::npos) << log.lines()[0].text;
  EXPECT_NE(log.lines()[0].text.find(GetParam().reason), std::string::npos) << log.lines()[0].text;
  // The damaged bytes are kept for a bug report; the store writes a fresh file beside them.
  EXPECT_EQ(readText(dir.path() / "settings.json.corrupt-1"), GetParam().content);
  // Setting the file aside renames it away, and no replacement appears until the first set below.
  EXPECT_FALSE(fs::exists(file));
  s.set("Lvl_Comp", 5);
  log.clear();
  // Reopening without a log line proves that the new file is whole and the old damage is not
  // reported again.
  EXPECT_EQ(SettingsStore(dir.path()).get("Lvl_Comp"), 5);
  EXPECT_TRUE(log.lines().empty());
}

// The number cases sit on different limits. 4294967296 is 2^32 and -2147483649 is one below
// INT_MIN, so both parse but do not fit an int. 18446744073709551616 is 2^64, past the largest
// unsigned 64-bit integer, so it is reported as not an integer, while 1e400 overflows a double and
// fails to parse. The 200000-level nestings would exhaust the stack of code that recursed once per
// level.
INSTANTIATE_TEST_SUITE_P(
    Settings, DamagedFile,
    ::testing::Values(DamagedCase{"truncated", "{\n  \"Lvl_Comp\": 3,\n  \"On", "not valid JSON"},
                      DamagedCase{"empty", "", "empty"},
                      DamagedCase{"garbage", "\x01\x02garbage", "not valid JSON"},
                      DamagedCase{"array", "[1, 2, 3]", "found array"},
                      DamagedCase{"number", "42", "found number"},
                      DamagedCase{"fraction", "{\"Lvl_Comp\": 1.5}", "'Lvl_Comp' is 1.5, not an integer"},
                      DamagedCase{"text value", "{\"Once\": \"1\"}", "'Once' is \"1\""},
                      DamagedCase{"boolean", "{\"IsRate\": true}", "'IsRate' is true"},
                      DamagedCase{"nested", "{\"a\": {\"b\": 1}}", "not an integer"},
                      DamagedCase{"too big", "{\"Lvl_Comp\": 4294967296}", "does not fit"},
                      DamagedCase{"too small", "{\"Lvl_Comp\": -2147483649}", "does not fit"},
                      DamagedCase{"beyond a double", "{\"Lvl_Comp\": 1e400}", "not valid JSON"},
                      DamagedCase{"beyond 64 bits", "{\"Lvl_Comp\": 18446744073709551616}", "is 18446744073709551616, not an integer"},
                      DamagedCase{"nested deep", "{\"Lvl_Comp\": " + std::string(200000, '[') + std::string(200000, ']') + "}",
                                  "'Lvl_Comp' is an array, not an integer"},
                      DamagedCase{"nested deep and cut", "{\"a\": 1, \"b\": " + std::string(200000, '{'), "not valid JSON"},
                      DamagedCase{"bytes that are not UTF8", "{\"Lvl_Comp\xff\": 1}", "not valid JSON"},
                      DamagedCase{"a long list", longList(200000), "found array"}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "beyond 64
      // bits" becomes "beyond_64_bits".
      std::string n = info.param.label;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

TEST(Settings, SecondDamagedFileTakesTheNextFreeName) {
  TempFolder dir;
  writeText(dir.path() / "settings.json", "{");
  writeText(dir.path() / "settings.json.corrupt-1", "older");
  LogCapture log;
  SettingsStore s(dir.path());
  EXPECT_EQ(readText(dir.path() / "settings.json.corrupt-1"), "older");
  EXPECT_EQ(readText(dir.path() / "settings.json.corrupt-2"), "{");
}

// Things that are not a plain settings file are never read from (a FIFO would stall the start, a
// link to /dev/zero would read until memory runs out): each is set aside once, by name.
TEST(Settings, SpecialFilesAreSetAsideUnread) {
  struct SpecialCase {
    const char* what;
    // Receives the path of settings.json and creates the special entry there, before the store is
    // opened.
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  std::vector<SpecialCase> cases = {
      {"a FIFO", [](auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "it is a FIFO"},
      {"a link to /dev/zero", [](auto& p) { fs::create_symlink("/dev/zero", p); }, "it is a character device"},
      {"a link to itself", [](auto& p) { fs::create_symlink(p.filename(), p); }, "Too many levels of symbolic links"},
      {"a file of two megabytes", [](auto& p) {
         // The content starts as valid JSON and is then stretched to 2 << 20 = 2097152 bytes, so
         // size is what gets it refused.
         writeText(p, "{}");
         fs::resize_file(p, 2 << 20);
       }, "it is 2097152 bytes, more than 1048576"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    fs::path file = dir.path() / "settings.json";
    c.make(file);
    LogCapture log;
    SettingsStore s(dir.path());
    EXPECT_TRUE(s.values().empty());
    // Moving the odd entry away frees the name, so the store can still save to this folder.
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(log.lines().size(), 1u);
    // The guard avoids indexing an empty log while letting the loop carry on to the remaining
    // cases.
    if (!log.lines().empty()) EXPECT_NE(log.lines()[0].text.find(c.reason), std::string::npos) << log.lines()[0].text;
    // symlink_status looks at the link itself; following the link that points to itself would
    // fail.
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir.path() / "settings.json.corrupt-1")));
    s.set("Lvl_Comp", 7);
    log.clear();
    EXPECT_EQ(SettingsStore(dir.path()).get("Lvl_Comp"), 7);
    EXPECT_TRUE(log.lines().empty()) << "set aside once, not at every start";
  }
}

// Copies of the game on one folder: every save of each succeeds (no shared temporary name
// to rename from under the other), and the file always holds one whole save.
TEST(Settings, ProcessesSavingToOneFolderNeverBreakEachOther) {
  TempFolder dir;
  const int saves = 500;
  std::vector<pid_t> children;
  for (int w = 0; w < 4; ++w) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child must end in _exit, so that it neither continues the parent's loop nor runs the
    // test program's own exit work. Its exit code is 1 if the store logged anything.
    if (pid == 0) {
      LogCapture log;
      SettingsStore s(dir.path());
      // Each child has its own key, from 'a' for w = 0 to 'd' for w = 3, and counts it up to 500.
      for (int i = 1; i <= saves; ++i) s.set(std::string(1, char('a' + w)), i);
      ::_exit(log.lines().empty() ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed or was reported damaged";
  }
  LogCapture log;
  SettingsStore after(dir.path());
  EXPECT_TRUE(log.lines().empty());
  // Each copy saves its whole store, so the file is the last complete save of one of them.
  EXPECT_TRUE(after.get("a") == saves || after.get("b") == saves || after.get("c") == saves || after.get("d") == saves)
      << after.get("a") << " " << after.get("b") << " " << after.get("c") << " " << after.get("d");
  for (auto& name : entries(dir.path())) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// A temporary left by a writer that was killed is removed at the next start.
TEST(Settings, TemporariesOfGoneWritersAreRemoved) {
  TempFolder dir;
  pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  // Once reaped, this process id belongs to no running process, which makes its temporary a
  // leftover.
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  // Carries the id of this live process, so the clean-up must leave it alone. It is the only entry
  // expected at the end, as opening a store writes no settings file.
  std::string mine = "settings.json.tmp-" + std::to_string(::getpid()) + "-999";
  writeText(dir.path() / ("settings.json.tmp-" + std::to_string(gone) + "-0"), "{\"a\": ");
  writeText(dir.path() / mine, "{\"a\": ");
  SettingsStore s(dir.path());
  EXPECT_EQ(entries(dir.path()), (std::set<std::string>{mine}));
}

TEST(Settings, ExtremeIntegersRoundTrip) {
  TempFolder dir;
  SettingsStore(dir.path()).set("max", INT_MAX);
  // This second store has to load max before saving min, or the full save would lose it.
  SettingsStore(dir.path()).set("min", INT_MIN);
  SettingsStore s(dir.path());
  EXPECT_EQ(s.get("max"), INT_MAX);
  EXPECT_EQ(s.get("min"), INT_MIN);
}

TEST(Settings, UnusableFolderKeepsGoingInMemory) {
  TempFolder dir;
  // A plain file stands where the folder should be, so the store can neither create nor use it.
  fs::path notAFolder = dir.path() / "file";
  writeText(notAFolder, "x");
  LogCapture log;
  SettingsStore s(notAFolder);
  EXPECT_FALSE(s.persistent());
  EXPECT_TRUE(log.contains("cannot use the settings folder", LogLevel::Error));
  s.set("Lvl_Comp", 6);
  EXPECT_EQ(s.get("Lvl_Comp"), 6);
  EXPECT_EQ(readText(notAFolder), "x");
}

TEST(Settings, UnreadableFileIsNeitherReadNorOverwritten) {
  TempFolder dir;
  // A directory in place of settings.json is not set aside like the special files above: the store
  // stops persisting and leaves it as it is.
  fs::create_directories(dir.path() / "settings.json" / "inside");
  LogCapture log;
  SettingsStore s(dir.path());
  EXPECT_FALSE(s.persistent());
  EXPECT_EQ(log.count("cannot read the settings file"), 1u);
  s.set("Once", 1);
  EXPECT_EQ(s.get("Once"), 1);
  EXPECT_TRUE(fs::is_directory(dir.path() / "settings.json" / "inside"));
}

TEST(Settings, FailedSavesAreReportedOnceAndValuesStayInMemory) {
  TempFolder dir;
  fs::path folder = dir.path() / "gone";
  SettingsStore s(folder);
  s.set("Lvl_Comp", 1);
  // The folder vanishes under an open store, so both sets and the flush below fail, yet they share
  // one log line.
  fs::remove_all(folder);
  LogCapture log;
  s.set("Lvl_Comp", 2);
  s.set("Once", 1);
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(log.count("cannot save settings"), 1u);
  EXPECT_EQ(s.get("Lvl_Comp"), 2);
  // Once the folder is back the next change saves everything again.
  fs::create_directories(folder);
  s.set("IsRate", 1);
  SettingsStore again(folder);
  EXPECT_EQ(again.get("Lvl_Comp"), 2);
  EXPECT_EQ(again.get("Once"), 1);
  EXPECT_EQ(again.get("IsRate"), 1);
}

TEST(Settings, LeftoverTemporaryIsNeverRead) {
  TempFolder dir;
  SettingsStore(dir.path()).set("Lvl_Comp", 3);
  // This name lacks the process id that the store's own temporaries carry. Its 8 must not replace
  // the saved 3, and its presence must not block the later save of 4.
  writeText(dir.path() / "settings.json.tmp", "{\"Lvl_Comp\": 8, \"broken");
  LogCapture log;
  SettingsStore s(dir.path());
  EXPECT_EQ(s.get("Lvl_Comp"), 3);
  EXPECT_TRUE(log.lines().empty());
  s.set("Lvl_Comp", 4);
  EXPECT_EQ(SettingsStore(dir.path()).get("Lvl_Comp"), 4);
}
