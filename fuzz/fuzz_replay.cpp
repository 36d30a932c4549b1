// A --replay recording from the input.
#include "app/replay.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bloom::InputReplay replay;
  std::string error;
  bool ok = replay.loadText(fuzzText(data, size), "fuzz.jsonl", error);
  // A refused recording names its line and queues nothing.
  if (ok != error.empty() || (!ok && (!replay.entries().empty() || error.rfind("fuzz.jsonl:", 0) != 0))) __builtin_trap();
  return 0;
}
