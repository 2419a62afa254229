#pragma once

#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace engine {

// A file that is only ever appended to, kept open between appends, its length counted rather
// than asked for. The caller serialises use and closes it before moving the file; only it writes
// to the file. A file deleted behind its back is noticed within a second and created afresh.
// An append is whole or absent: a failed one leaves the file as it was before, and should even
// cutting it back fail, the next append starts on a new line.
class AppendOnlyFile {
 public:
  AppendOnlyFile() = default;
  ~AppendOnlyFile();
  AppendOnlyFile(const AppendOnlyFile&) = delete;
  AppendOnlyFile& operator=(const AppendOnlyFile&) = delete;

  // Appends the bytes to the file at `path` (creating it) and returns the file's length after
  // the append. Throws IOException, leaving none of the bytes in the file.
  //
  // Inline, so that the usual append is one write made from the caller's own frame: every frame
  // left to return through after a system call costs a mispredicted return.
  std::uint64_t Append(const std::string& path, std::string_view bytes) {
    if (!ReadyFor(path)) PrepareFor(path);
    WriteBytes(bytes, path);
    return length_;
  }
  void Close();

 private:
  // Open on `path`, checked within the second, with no torn tail to end first.
  bool ReadyFor(const std::string& path) const {
    return fd_ >= 0 && !tornTail_ && std::time(nullptr) == lastCheck_ && path_ == path;
  }
  // Makes it ReadyFor(path): opens the file afresh when needed and ends a torn tail.
  void PrepareFor(const std::string& path);
  void Open(const std::string& path);
  bool StillLinked();
  // Inline for the same reason.
  [[gnu::always_inline]] void WriteBytes(std::string_view bytes, const std::string& path) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written != static_cast<ssize_t>(bytes.size())) WriteRestOrUndo(bytes, written, path);
    length_ += bytes.size();
  }
  // After a short or failed first write of `bytes` (`written` what it returned): writes the
  // rest, or cuts the file back to its length before the append and throws.
  [[gnu::cold]] void WriteRestOrUndo(std::string_view bytes, ssize_t written,
                                     const std::string& path);

  int fd_ = -1;
  std::string path_;
  std::uint64_t length_ = 0;
  std::time_t lastCheck_ = 0;
  bool tornTail_ = false;  // a failed append could not be cut back
};

// Appends to a file, opening and closing it for this one append. Throws IOException, cutting
// the file back to its length before.
void AppendToFile(const std::string& path, std::string_view bytes);

// Moves a file; fails when the destination exists. Throws IOException.
void MoveFileNoReplace(const std::string& from, const std::string& to);

// The length of a file in bytes. Throws IOException.
std::uint64_t FileLength(const std::string& path);

}  // namespace engine
