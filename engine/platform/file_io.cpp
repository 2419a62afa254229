#include "engine/platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/platform/exceptions.h"

namespace engine {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw IOException(what + " '" + path + "': " + std::strerror(error));
}

int OpenForAppend(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) Fail("Could not open", path, errno);
  return fd;
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail("Could not write", path, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Appends the bytes after the file's first `lengthBefore` bytes. A failed write (a full disk, a
// size limit) cuts the file back to that length, so no part of the bytes stays; returns whether
// the cut worked. Throws IOException for the failed write.
void WriteWhole(int fd, std::string_view bytes, std::uint64_t lengthBefore, const std::string& path,
                bool& cutBack) {
  try {
    WriteAll(fd, bytes, path);
  } catch (const IOException&) {
    cutBack = ::ftruncate(fd, static_cast<off_t>(lengthBefore)) == 0;
    throw;
  }
}

std::uint64_t OpenFileLength(int fd, const std::string& path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) Fail("Could not read the length of", path, errno);
  return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace

AppendOnlyFile::~AppendOnlyFile() {
  Close();
}

void AppendOnlyFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

void AppendOnlyFile::WriteRestOrUndo(std::string_view bytes, ssize_t written,
                                     const std::string& path) {
  const int error = written < 0 ? errno : 0;
  const std::string_view rest = bytes.substr(written < 0 ? 0 : static_cast<std::size_t>(written));
  bool cutBack = true;
  try {
    // A failed first write wrote nothing, so there is nothing to cut back.
    if (error != 0 && error != EINTR) Fail("Could not write", path, error);
    WriteWhole(fd_, rest, length_, path, cutBack);
  } catch (const IOException&) {
    // Reopened at the next append, which then reads the length the file really has.
    Close();
    tornTail_ = !cutBack;
    throw;
  }
}

void AppendOnlyFile::PrepareFor(const std::string& path) {
  const bool open = fd_ >= 0 && path_ == path;
  if (!open || (std::time(nullptr) != lastCheck_ && !StillLinked())) Open(path);
  if (tornTail_) {
    WriteBytes("\n", path);
    tornTail_ = false;
  }
}

void AppendOnlyFile::Open(const std::string& path) {
  Close();
  fd_ = OpenForAppend(path);
  path_ = path;
  try {
    length_ = OpenFileLength(fd_, path);
  } catch (const IOException&) {
    Close();
    throw;
  }
  lastCheck_ = std::time(nullptr);
}

bool AppendOnlyFile::StillLinked() {
  lastCheck_ = std::time(nullptr);
  struct stat info {};
  return ::fstat(fd_, &info) == 0 && info.st_nlink > 0;
}

void AppendToFile(const std::string& path, std::string_view bytes) {
  int fd = OpenForAppend(path);
  try {
    bool cutBack = true;
    WriteWhole(fd, bytes, OpenFileLength(fd, path), path, cutBack);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

void MoveFileNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
    Fail("Could not move '" + from + "' to", to, errno);
}

std::uint64_t FileLength(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) Fail("Could not read the length of", path, errno);
  return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace engine
