#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/plain_file.h"

namespace engine {

// Replaces `file` with `bytes` so that a crash at any moment leaves either the old file or the
// new one, never a half: a temporary file in the same folder is written and flushed to disk,
// renamed over the old one, and the folder is flushed so the rename itself is durable.
// Returns false with a reason in `error` when any step fails; the old file is then untouched.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& error);

// Reads a whole file. Returns false with a reason when it cannot be opened or read.
bool readWholeFile(const std::filesystem::path& file, std::string& out, std::string& error);

}  // namespace engine
