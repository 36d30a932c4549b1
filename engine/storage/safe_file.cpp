#include "engine/storage/safe_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#include <cerrno>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {

// The text of errno for a message.
std::string lastError() { return std::strerror(errno); }

// Writes all of `bytes` to `fd`, retrying short writes and interruptions.
bool writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Flushes a folder's entries to disk so a rename inside it survives a power cut.
bool syncFolder(const std::filesystem::path& dir, std::string& error) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open folder " + dir.string() + ": " + lastError();
    return false;
  }
  bool ok = ::fsync(fd) == 0;
  if (!ok) error = "cannot flush folder " + dir.string() + ": " + lastError();
  ::close(fd);
  return ok;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
  std::filesystem::path dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  // A name of this writer's own: two copies of the game on one folder never write into each
  // other's temporary file, and whichever renames last leaves its whole file.
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp = file;
  tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + tmp.string() + ": " + lastError();
    return false;
  }
  if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
    error = "cannot write " + tmp.string() + ": " + lastError();
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    error = "cannot close " + tmp.string() + ": " + lastError();
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    error = "cannot rename " + tmp.string() + " to " + file.string() + ": " + lastError();
    ::unlink(tmp.c_str());
    return false;
  }
  if (!syncFolder(dir, error)) return false;
#ifdef __EMSCRIPTEN__
  // The browser's file system lives in memory: the page copies it to the browser's storage now.
  EM_ASM({ if (Module.persistFiles) Module.persistFiles(); });
#endif
  return true;
}

bool readWholeFile(const std::filesystem::path& file, std::string& out, std::string& error) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + file.string() + ": " + lastError();
    return false;
  }
  out.clear();
  char buf[16384];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + file.string() + ": " + lastError();
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace engine
