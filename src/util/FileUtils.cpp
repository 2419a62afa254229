/*
 * Loads whole files into memory, decodes them as text or XML, writes them back and computes their
 * MD5. ReadXMLFile builds on ReadAllText, which decodes what ReadFileByBytes returns; that method
 * prefers a local file and falls back to packaged data. Both write methods end in WriteWholeFile,
 * which prepares the directory and removes the old file first. GenMd5Str works in fixed chunks
 * instead of loading the file. The class keeps no state between calls.
 */
#include "util/FileUtils.h"

#include <array>
#include <fstream>
#include <limits>

#include "engine/platform/digest.h"
#include "engine/platform/exceptions.h"
#include "engine/platform/packaged_data.h"
#include "engine/platform/utf.h"
#include "util/FileSystemErrors.h"
#include "util/PathUtils.h"

namespace fs = std::filesystem;

namespace {

// An error while querying the path counts as "not a file", so ReadFileByBytes goes on to the
// packaged data instead of throwing.
bool IsLocalFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::optional<MemoryStream> CopyLocalFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw engine::IOException("cannot open '" + path.string() + "'");
  MemoryStream stream;
  // The buffer is as large as the file, so one read normally takes it all and a second finds the
  // end. The size limit of InternalCopyTo therefore also limits the file: 2 GiB or more throws.
  // The stream is left positioned after the last byte.
  FileUtils::InternalCopyTo(
      file, stream,
      static_cast<std::int64_t>(TranslateFileSystemErrors([&] { return fs::file_size(path); })));
  if (file.bad()) throw engine::IOException("cannot read '" + path.string() + "'");
  return stream;
}

std::u16string Utf16FromBytes(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The cast to unsigned keeps bytes of 0x80 and above from being sign-extended into the other
    // half. The bytes 20 AC give 0x20AC in big-endian order and 0xAC20 in little-endian order.
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  // A dangling odd byte cannot be a character.
  if (bytes.size() % 2 != 0) units += u'\uFFFD';
  return units;
}

std::string DecodeText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return engine::SanitizeUtf8(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE"))
    return engine::Utf16ToUtf8(Utf16FromBytes(bytes.substr(2), false));
  if (bytes.starts_with("\xFE\xFF"))
    return engine::Utf16ToUtf8(Utf16FromBytes(bytes.substr(2), true));
  return engine::SanitizeUtf8(bytes);
}

void WriteWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  const fs::path directory = path.parent_path();
  // A bare file name has an empty parent path, and there is no directory to create for it.
  if (!directory.empty()) PathUtils::DirectoryCreate(directory, true);
  FileUtils::FileDelete(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  // One test after close covers a failed open, write or final flush, since each of them leaves the
  // stream in a failed state.
  if (!out) throw engine::IOException("cannot write '" + path.string() + "'");
}

}  // namespace

std::optional<engine::XmlElement> FileUtils::ReadXMLFile(std::string_view name) {
  return engine::XmlDocument::Parse(ReadAllText(name)).Root();
}

std::string FileUtils::ReadAllText(std::string_view path) {
  const std::optional<MemoryStream> stream = ReadFileByBytes(path);
  if (!stream) return "";
  const std::vector<std::uint8_t>& bytes = stream->GetBuffer();
  return DecodeText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<MemoryStream> FileUtils::ReadFileByBytes(std::string_view name) {
  if (IsLocalFile(name)) {
    std::optional<MemoryStream> stream = CopyLocalFile(name);
    // CopyLocalFile leaves the position at the end, where Read would return 0.
    stream->SetPosition(0);
    return stream;
  }
  std::optional<std::vector<std::uint8_t>> bytes = engine::ReadPackagedUrl(name, nullptr);
  // Empty packaged data counts as nothing read, whereas an empty local file has already been
  // returned above as an empty stream.
  if (!bytes || bytes->empty()) return std::nullopt;
  return MemoryStream(std::move(*bytes));
}

std::optional<MemoryStream> FileUtils::ReadFileByBytesFromLocal(std::string_view fileFullPath) {
  if (!IsLocalFile(fileFullPath)) return std::nullopt;
  // The position stays at the end, so a caller must call SetPosition(0) before using Read;
  // GetBuffer works either way.
  return CopyLocalFile(fileFullPath);
}

void FileUtils::InternalCopyTo(std::istream& source, MemoryStream& destination,
                               std::int64_t bufferSize) {
  if (bufferSize < 0 || bufferSize > std::numeric_limits<std::int32_t>::max())
    throw engine::OverflowException("buffer size " + std::to_string(bufferSize) +
                                    " is outside the 32-bit signed range");
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bufferSize));
  for (;;) {
    source.read(reinterpret_cast<char*>(buffer.data()),
                static_cast<std::streamsize>(buffer.size()));
    const auto count = static_cast<std::size_t>(source.gcount());
    // A short last read still delivers its bytes, and the read after it yields 0 and ends the
    // loop. A bufferSize of 0 also ends here at once, with nothing copied.
    if (count == 0) return;
    destination.Write(std::span<const std::uint8_t>(buffer.data(), count));
  }
}

std::optional<std::vector<std::string>> FileUtils::GetDirFileNames(const fs::path& dirName) {
  if (!PathUtils::IsDirectory(dirName)) return std::nullopt;
  return TranslateFileSystemErrors([&] {
    std::vector<std::string> names;
    // The iteration order is unspecified, so a caller that needs sorted names must sort them.
    for (const fs::directory_entry& entry : fs::directory_iterator(dirName)) {
      std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && !name.ends_with(".meta")) names.push_back(std::move(name));
    }
    return names;
  });
}

void FileUtils::FileDelete(const fs::path& fileName) {
  TranslateFileSystemErrors([&] {
    // The check leaves a directory of that name alone; fs::remove by itself would delete an empty
    // one.
    if (IsLocalFile(fileName)) fs::remove(fileName);
  });
}

void FileUtils::WriteAllText(const fs::path& path, std::string_view text) {
  WriteWholeFile(path, std::span<const std::uint8_t>(
                           reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void FileUtils::WriteAllBytes(const fs::path& path,
                              std::optional<std::span<const std::uint8_t>> bytes) {
  // An empty span still creates an empty file; just nullopt skips the write.
  if (bytes) WriteWholeFile(path, *bytes);
}

std::string FileUtils::GenMd5Str(const fs::path& path) {
  if (!IsLocalFile(path)) throw engine::IOException("could not find file '" + path.string() + "'");
  std::ifstream file(path, std::ios::binary);
  if (!file) throw engine::IOException("cannot open '" + path.string() + "'");
  engine::Md5Hasher hasher;
  std::array<char, 64 * 1024> chunk{};
  // The last, partial chunk makes read fail while gcount is still positive, so both must be
  // tested. A file of 65546 bytes gives one full chunk of 65536, then a failed read with 10 bytes
  // that still have to be hashed.
  while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0)
    hasher.Update(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(chunk.data()),
                                                static_cast<std::size_t>(file.gcount())));
  // Reaching the end sets the eof and fail bits, so bad() is what tells a real read error from a
  // normal finish.
  if (file.bad()) throw engine::IOException("cannot read '" + path.string() + "'");
  return engine::HexUpper(hasher.Finish());
}
