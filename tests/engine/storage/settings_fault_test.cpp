#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/settings.h"
#include "tests/engine/storage/temp_folder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Write number m (from 1) alternates between two keys, so after n writes the file must hold
// a = ceil(n/2) and b = floor(n/2): any torn or mixed state shows up as a - b outside {0, 1}.
void applyWrite(SettingsStore& s, int m) {
  if (m % 2 == 1)
    s.set("a", (m + 1) / 2);
  else
    s.set("b", m / 2);
}

// The child: resumes from the file, reports its starting count, then writes and confirms each
// write through the pipe until it is killed.
[[noreturn]] void writerChild(const fs::path& dir, int out) {
  SettingsStore s(dir);
  int n = s.get("a") + s.get("b");
  if (::write(out, &n, sizeof n) != sizeof n) ::_exit(2);
  for (int i = 0; i < 1000000; ++i) {
    applyWrite(s, ++n);
    if (::write(out, &n, sizeof n) != sizeof n) ::_exit(2);
  }
  ::_exit(0);
}

// Everything the child confirmed through the pipe.
std::vector<int> readConfirmations(int in) {
  std::vector<int> got;
  int v;
  while (::read(in, &v, sizeof v) == sizeof v) got.push_back(v);
  return got;
}

// How long one write takes here, to spread the kills over the first dozen writes.
std::chrono::microseconds timeOneWrite(const fs::path& dir) {
  SettingsStore s(dir / "probe");
  auto start = std::chrono::steady_clock::now();
  for (int m = 1; m <= 20; ++m) applyWrite(s, m);
  auto each = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 20;
  return std::max(each, std::chrono::microseconds(20));
}

}  // namespace

TEST(SettingsFault, KilledWriterAlwaysLeavesAWholeFileWithAWrittenValue) {
  TempFolder dir;
  const fs::path folder = dir.path() / "player";
  const auto write = timeOneWrite(dir.path());
  std::mt19937 rng(20240617);
  // Kills land anywhere from before the child opened the store to a dozen writes in (at most
  // 25 ms, so a slow disk keeps the test short).
  std::uniform_int_distribution<long> delayUs(0, std::min<long>(12 * write.count() + 300, 25000));
  const int rounds = 300;
  int fileCount = 0, killedMidWrite = 0, killedBeforeFirstWrite = 0;
  for (int round = 0; round < rounds; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      writerChild(folder, fds[1]);
    }
    ::close(fds[1]);
    // Every other round waits for the start report and one confirmed write before its delay, so
    // writes land however busy the machine is; the other rounds may kill before anything happened.
    std::vector<int> confirmed;
    if (round % 2 == 1)
      for (int k = 0; k < 2; ++k) {
        int v = 0;
        ASSERT_EQ(::read(fds[0], &v, sizeof v), ssize_t(sizeof v)) << "round " << round;
        confirmed.push_back(v);
      }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own in round " << round;
    for (int v : readConfirmations(fds[0])) confirmed.push_back(v);
    ::close(fds[0]);

    LogCapture log;
    SettingsStore after(folder);
    ASSERT_TRUE(log.lines().empty()) << "round " << round << ": " << log.lines()[0].text;
    int a = after.get("a"), b = after.get("b"), n = a + b;
    ASSERT_TRUE(a - b == 0 || a - b == 1) << "round " << round << ": a=" << a << " b=" << b;
    if (confirmed.empty()) {
      // Killed before it reported its start: nothing can have been written.
      ASSERT_EQ(n, fileCount) << "round " << round;
      ++killedBeforeFirstWrite;
    } else {
      ASSERT_EQ(confirmed.front(), fileCount) << "round " << round << ": the writer resumed from another value";
      int last = confirmed.back();
      // The last confirmed write is on disk; the one after it may or may not have landed.
      ASSERT_TRUE(n == last || n == last + 1) << "round " << round << ": file holds " << n << ", last confirmed " << last;
      if (n == last + 1) ++killedMidWrite;
      if (confirmed.size() == 1) ++killedBeforeFirstWrite;
    }
    fileCount = n;
    for (auto& e : fs::directory_iterator(folder))
      ASSERT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
  }
  RecordProperty("kills", rounds);
  RecordProperty("writes", fileCount);
  std::printf("SIGKILL rounds: %d, writes that reached the file: %d, killed between a write landing and its "
              "confirmation: %d, killed before any write: %d (one write takes ~%ld us)\n",
              rounds, fileCount, killedMidWrite, killedBeforeFirstWrite, long(write.count()));
  EXPECT_GE(fileCount, rounds / 2) << "every other round kills only after a confirmed write";
}
