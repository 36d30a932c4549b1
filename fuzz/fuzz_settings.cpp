// A stored settings file from the input: read as the game reads it at start.
#include "engine/storage/settings.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::map<std::string, int, std::less<>> values;
  std::string why;
  bool ok = engine::parseSettingsText(fuzzText(data, size), values, why);
  // Good text gives values and no reason; bad text a reason and nothing else.
  if (ok != why.empty() || (!ok && !values.empty())) __builtin_trap();
  return 0;
}
