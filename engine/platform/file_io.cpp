#include "engine/platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

}  // namespace

AppendOnlyFile::~AppendOnlyFile() {
  Close();
}

void AppendOnlyFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

std::uint64_t AppendOnlyFile::Append(const std::string& path, std::string_view bytes) {
  if (fd_ < 0 || path_ != path) {
    Close();
    fd_ = OpenForAppend(path);
    path_ = path;
  }
  WriteAll(fd_, bytes, path);
  struct stat info {};
  if (::fstat(fd_, &info) != 0) Fail("Could not read the length of", path, errno);
  if (info.st_nlink == 0) {
    // Deleted behind our back: the bytes went nowhere, so write them again to a fresh file.
    Close();
    return Append(path, bytes);
  }
  return static_cast<std::uint64_t>(info.st_size);
}

void AppendToFile(const std::string& path, std::string_view bytes) {
  int fd = OpenForAppend(path);
  try {
    WriteAll(fd, bytes, path);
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
