// Bloom Spa: see scripts/play and the README.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"

// The options start at argv + 1, after the program's own name.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bloom::ParseResult parsed = bloom::parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "bloomspa: %s\n\n%s", parsed.error.c_str(), bloom::usage().c_str());
    return 2;
  }
  // The error test comes first, so --help beside an unknown option still ends with code 2 and the
  // usage on stderr.
  if (parsed.options.help) {
    std::fputs(bloom::usage().c_str(), stdout);
    return 0;
  }
  try {
    bloom::GameApp app(parsed.options);
    return app.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bloomspa: %s\n", e.what());
    return 1;
  }
}
