#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A zip archive open for reading, from a file or from bytes it keeps. Member names are returned
// as stored; callers check them (see NormalizeResourcePath) before using one as a path.
class ZipArchive {
 public:
  // The largest member a read accepts: the archive's own size claims are not trusted.
  static constexpr std::uint64_t kMaxMemberBytes = 256ull << 20;

  // nullptr when there is no such file; throws IOException when it is not a readable archive.
  static std::unique_ptr<ZipArchive> OpenFile(const std::string& path);
  // Throws IOException when the bytes are not a readable archive.
  static std::unique_ptr<ZipArchive> OpenBytes(std::vector<std::uint8_t> bytes);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Every member in archive order, folders (names ending in "/") included.
  std::vector<std::string> EntryNames() const;
  // The member's bytes; nullopt when there is no such member. Throws IOException when it is
  // larger than maxBytes or cannot be read whole.
  std::optional<std::vector<std::uint8_t>> Read(std::string_view name,
                                                std::uint64_t maxBytes = kMaxMemberBytes) const;

 private:
  struct Handle;
  explicit ZipArchive(std::unique_ptr<Handle> handle);

  std::unique_ptr<Handle> handle_;
};

// Writes a new zip archive; members are stored under the names given, compressed.
class ZipWriter {
 public:
  // Creates or replaces the file at `path`. Throws IOException.
  explicit ZipWriter(const std::string& path);
  // Without Close the archive is discarded and the file left as it was.
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  void Add(const std::string& name, std::vector<std::uint8_t> bytes);
  // Writes the archive. Throws IOException.
  void Close();

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

}  // namespace engine
