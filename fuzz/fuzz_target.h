#pragma once
// Every fuzz target defines the libFuzzer entry point; the same file builds against libFuzzer
// (clang, scripts/fuzz) or against fuzz/driver.cpp (any compiler, the test suite).
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

inline std::string_view fuzzText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }
