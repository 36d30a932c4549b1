// A plain driver for the fuzz targets where libFuzzer is not there (g++ builds, the test suite):
// it runs every seed, then mutants of the seeds made by a seeded generator, so a run is
// repeatable. Each input runs under a time limit; on a crash, a failed check or a hang the
// input is written to the --out folder (or the current one) before the process dies.
//
//   fuzz_NAME [--runs N] [--seconds S] [--seed K] [--timeout S] [--out DIR] SEED_FILE_OR_FOLDER...
#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_target.h"

namespace fs = std::filesystem;

extern "C" void __sanitizer_set_death_callback(void (*)(void)) __attribute__((weak));

namespace {

// The input being run, kept where a signal handler can write it out.
std::string current;
std::string crashFile = "crash-input";

void saveCurrent() {
  int fd = ::open(crashFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  size_t done = 0;
  while (done < current.size()) {
    ssize_t n = ::write(fd, current.data() + done, current.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  ::close(fd);
}

void onFatalSignal(int sig) {
  saveCurrent();
  const char* what = sig == SIGALRM ? "fuzz: an input ran past its time limit (a hang)\n" : "fuzz: an input crashed\n";
  ssize_t ignored = ::write(2, what, std::strlen(what));
  (void)ignored;
  ::signal(SIGABRT, SIG_DFL);
  std::abort();
}

// Pieces that make JSON go wrong in interesting ways: structure, huge and odd numbers, references.
const std::vector<std::string> kTokens = {
    "{", "}", "[", "]", ",", ":", "\"", "\\", "null", "true", "false", "-", "0", "1e400", "-1e400", "1e308", "2147483648",
    "-2147483649", "18446744073709551616", "4294967296", "1.5", "#/", "#./", ":", "/", "..", "\xff", "\xc3\x28",
    "\"name\"", "\"prefab\"", "\"children\"", "\"components\"", "\"type\"", "\"overrides\"", "\"frame\"", "\"kind\"",
    "\"finger\"", "\"x\"", "\"y\"", "\"pos\"", "\"active\"", "\"enabled\"", "\n", "\"#/NoSuchObject\"",
    std::string(300, '['), std::string(300, '{'), std::string(64, 'A')};

class Mutator {
 public:
  explicit Mutator(uint64_t seed) : rng_(seed) {}

  std::string mutate(const std::string& base, const std::vector<std::string>& seeds) {
    std::string s = base;
    // Half the time the text stays JSON and only values change, which reaches what lies past the
    // parser; otherwise (and on top, sometimes) the bytes themselves are hit.
    bool structured = pick(2) == 0 && restructure(s);
    if (!structured || pick(4) == 0) {
      int steps = 1 + int(pick(8));
      for (int i = 0; i < steps; ++i) step(s, seeds);
    }
    if (s.size() > kMaxInput) s.resize(kMaxInput);
    return s;
  }

 private:
  static constexpr size_t kMaxInput = 1 << 20;

  size_t pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

  void step(std::string& s, const std::vector<std::string>& seeds) {
    size_t at = pick(s.size() + 1);
    switch (pick(9)) {
      case 0:  // flip a bit
        if (!s.empty()) s[pick(s.size())] ^= char(1 << pick(8));
        break;
      case 1:  // a random byte
        if (!s.empty()) s[pick(s.size())] = char(pick(256));
        break;
      case 2: {  // delete a run
        size_t len = std::min(s.size() - std::min(at, s.size()), 1 + pick(32));
        if (at < s.size()) s.erase(at, len);
        break;
      }
      case 3: {  // repeat a run
        if (s.empty()) break;
        size_t from = pick(s.size());
        size_t len = std::min(s.size() - from, 1 + pick(256));
        std::string run = s.substr(from, len);
        for (size_t k = 1 + pick(4); k > 0; --k) s.insert(std::min(at, s.size()), run);
        break;
      }
      case 4:  // insert a token
      case 5:
        s.insert(at, kTokens[pick(kTokens.size())]);
        break;
      case 6: {  // replace a number-looking character with a token
        size_t digit = s.find_first_of("0123456789", pick(s.size() + 1));
        if (digit != std::string::npos) s.replace(digit, 1, kTokens[pick(kTokens.size())]);
        break;
      }
      case 7: {  // splice in a piece of another seed
        const std::string& other = seeds[pick(seeds.size())];
        if (other.empty()) break;
        size_t from = pick(other.size());
        s.insert(at, other.substr(from, 1 + pick(512)));
        break;
      }
      case 8:  // cut the text short
        if (!s.empty()) s.resize(pick(s.size()));
        break;
    }
  }

  // Values a field must refuse or survive.
  nlohmann::json oddValue(const nlohmann::json& doc) {
    using nlohmann::json;
    switch (pick(16)) {
      case 0: return nullptr;
      case 1: return true;
      case 2: return 1e308;
      case 3: return 2147483648LL;
      case 4: return -2147483649LL;
      case 5: return 18446744073709551615ULL;
      case 6: return -1;
      case 7: return "";
      case 8: return "#/NoSuchObject";
      case 9: return "#./Nope:Type";
      case 10: return json::array();
      case 11: return json::object();
      case 12: return json::array({1e39, 0});
      case 13: return std::string(size_t(1) << (4 + pick(14)), 'A');
      case 14: {
        json deep = json::array();
        for (size_t i = pick(400); i > 0; --i) deep = json::array({deep});
        return deep;
      }
      default: {
        // A copy of some other part of the same file, moved to where it does not belong.
        std::vector<const json*> nodes;
        collect(doc, nodes);
        return *nodes[pick(nodes.size())];
      }
    }
  }

  static void collect(const nlohmann::json& j, std::vector<const nlohmann::json*>& out) {
    std::vector<const nlohmann::json*> todo{&j};
    while (!todo.empty() && out.size() < 20000) {
      const nlohmann::json* n = todo.back();
      todo.pop_back();
      out.push_back(n);
      if (n->is_structured())
        for (auto& e : *n) todo.push_back(&e);
    }
  }

  // Replaces, removes, renames or repeats one value of a JSON text; false when it is not JSON.
  bool restructure(std::string& s) {
    using nlohmann::json;
    json doc = json::parse(s, nullptr, false);
    if (doc.is_discarded() || !doc.is_structured()) return false;
    for (int steps = 1 + int(pick(3)); steps > 0; --steps) {
      std::vector<const json*> nodes;
      collect(doc, nodes);
      json& target = const_cast<json&>(*nodes[pick(nodes.size())]);
      switch (pick(5)) {
        case 0:
        case 1: target = oddValue(doc); break;
        case 2:  // drop an entry
          if (target.is_object() && !target.empty()) target.erase(std::next(target.begin(), long(pick(target.size()))).key());
          else if (target.is_array() && !target.empty()) target.erase(pick(target.size()));
          break;
        case 3:  // rename an entry, to a near or a far name
          if (target.is_object() && !target.empty()) {
            auto it = std::next(target.begin(), long(pick(target.size())));
            std::string key = it.key();
            json v = *it;
            target.erase(key);
            target[pick(2) ? key.substr(0, key.size() / 2) : key + "x"] = v;
          }
          break;
        case 4:  // one more of the same
          if (target.is_array() && !target.empty()) target.push_back(target[pick(target.size())]);
          break;
      }
    }
    s = doc.dump(pick(2) ? -1 : 1, ' ', false, json::error_handler_t::replace);
    return true;
  }

  std::mt19937_64 rng_;
};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return std::move(s).str();
}

int usage() {
  std::fprintf(stderr, "usage: fuzz_NAME [--runs N] [--seconds S] [--seed K] [--timeout S] [--out DIR] SEED_FILE_OR_FOLDER...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long runs = -1;
  double seconds = -1;
  uint64_t seed = 1;
  int timeout = 120;  // inputs take milliseconds; a busy machine can stall a process for half a minute
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--runs" && (v = next())) runs = std::atol(v);
    else if (a == "--seconds" && (v = next())) seconds = std::atof(v);
    else if (a == "--seed" && (v = next())) seed = std::strtoull(v, nullptr, 10);
    else if (a == "--timeout" && (v = next())) timeout = std::atoi(v);
    else if (a == "--out" && (v = next())) crashFile = (fs::path(v) / "crash-input").string();
    else if (!a.empty() && a[0] != '-') inputs.emplace_back(a);
    else return usage();
  }
  if (inputs.empty() || (runs < 0 && seconds < 0)) return usage();

  std::vector<std::string> seeds;
  for (auto& p : inputs) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      std::vector<fs::path> files;
      for (auto& e : fs::directory_iterator(p)) files.push_back(e.path());
      std::sort(files.begin(), files.end());
      for (auto& f : files) seeds.push_back(readAll(f));
    } else {
      seeds.push_back(readAll(p));
    }
  }
  if (seeds.empty()) {
    std::fprintf(stderr, "fuzz: no seed inputs\n");
    return 2;
  }

  int fakeArgc = 1;
  char** fakeArgv = argv;
  LLVMFuzzerInitialize(&fakeArgc, &fakeArgv);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(saveCurrent);
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGALRM}) ::signal(sig, onFatalSignal);

  auto run = [&](const std::string& input) {
    current = input;
    itimerval limit{};
    limit.it_value.tv_sec = timeout;
    ::setitimer(ITIMER_REAL, &limit, nullptr);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(current.data()), current.size());
    itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
  };

  auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  long done = 0;
  for (auto& s : seeds) {
    run(s);
    ++done;
  }
  Mutator mutator(seed);
  while ((runs < 0 || done < runs) && (seconds < 0 || elapsed() < seconds)) {
    run(mutator.mutate(seeds[done % seeds.size()], seeds));
    ++done;
    if (done % 100000 == 0) std::fprintf(stderr, "fuzz: %ld inputs, %.0f s\n", done, elapsed());
  }
  std::printf("fuzz: %ld inputs in %.1f s, no crash, no failed check, no hang\n", done, elapsed());
  return 0;
}
