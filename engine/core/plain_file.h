#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// What readRegularFile found.
enum class FileRead {
  Read,      // a regular file of at most the size asked, read whole
  Missing,   // nothing there
  NotPlain,  // a FIFO, device, socket, loop of links or larger file: not read (reason in `error`)
  Failed,    // a folder, or could not be opened or read (reason in `error`)
};

// Reads `file` only if it is a regular file of at most `maxBytes`, following links. A FIFO, a
// device or a folder in its place is never read from and cannot stall the caller.
FileRead readRegularFile(const std::filesystem::path& file, size_t maxBytes, std::string& out, std::string& error);

}  // namespace engine
