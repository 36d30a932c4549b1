/*
 * Reads a whole file into memory, but only after the opened descriptor has proved to be a regular
 * file within the size limit. Opening, inspecting and reading use the same descriptor, and the
 * returns after a successful open close it first.
 */
#include "engine/core/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {
std::string lastError() { return std::strerror(errno); }
}  // namespace

FileRead readRegularFile(const std::filesystem::path& file, size_t maxBytes, std::string& out, std::string& error) {
  // Missing leaves this empty and does not touch `error`; a read that stops midway leaves the part
  // read so far, so use `out` only after Read.
  out.clear();
  // Without O_NONBLOCK, opening a FIFO that has no writer would block here, before its type could
  // be checked.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return FileRead::Missing;
    error = "cannot open " + file.string() + ": " + lastError();
    // A link that leads nowhere, or round in a loop, is no file to keep.
    return errno == ELOOP ? FileRead::NotPlain : FileRead::Failed;
  }
  struct stat st {};
  // Asks the descriptor, not the path, so the answer holds for what is read even if the path is
  // replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    error = "cannot inspect " + file.string() + ": " + lastError();
    ::close(fd);
    return FileRead::Failed;
  }
  if (S_ISDIR(st.st_mode)) {
    // A folder may hold someone's files: it is left alone, not moved aside.
    error = "cannot read " + file.string() + ": it is a folder";
    ::close(fd);
    return FileRead::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    const char* what = S_ISFIFO(st.st_mode) ? "a FIFO" : S_ISCHR(st.st_mode) ? "a character device" : S_ISBLK(st.st_mode) ? "a block device" : S_ISSOCK(st.st_mode) ? "a socket" : "not a regular file";
    error = std::string("it is ") + what + ", not a regular file";
    ::close(fd);
    return FileRead::NotPlain;
  }
  if (uintmax_t(st.st_size) > maxBytes) {
    error = "it is " + std::to_string(st.st_size) + " bytes, more than " + std::to_string(maxBytes);
    ::close(fd);
    return FileRead::NotPlain;
  }
  char buf[16384];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the call before any data came; try again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + file.string() + ": " + lastError();
      ::close(fd);
      return FileRead::Failed;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    // The size checked above may be out of date if someone is still writing. The buffer overshoots
    // the limit by at most one 16384-byte chunk.
    if (out.size() > maxBytes) {
      error = "it grew past " + std::to_string(maxBytes) + " bytes while it was read";
      ::close(fd);
      return FileRead::NotPlain;
    }
  }
  ::close(fd);
  return FileRead::Read;
}

}  // namespace engine
