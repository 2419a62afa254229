#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/xml.h"
#include "util/MemoryStream.h"

// Whole-file reads (from the local file system or, failing that, from the packaged read-only
// data by URL), the XML reader, whole-file writes and file digests. File-system failures are
// thrown as engine::IOException unless an operation says otherwise.
class FileUtils {
 public:
  FileUtils() = delete;

  // The root element of the document ReadAllText gives; nullopt for the empty text. A
  // malformed document throws engine::FormatException.
  static std::optional<engine::XmlElement> ReadXMLFile(std::string_view name);
  // The text of ReadFileByBytes, decoded as UTF-8 or as the encoding its byte-order mark
  // announces (UTF-8, UTF-16 LE or BE), the mark dropped; "" when nothing could be read.
  static std::string ReadAllText(std::string_view path);
  // The local file at `name`, else the packaged data at the URL `name`; positioned at the start.
  // nullopt when neither gives any byte.
  static std::optional<MemoryStream> ReadFileByBytes(std::string_view name);
  // The local file only; positioned at its end. nullopt when there is no such file.
  static std::optional<MemoryStream> ReadFileByBytesFromLocal(std::string_view fileFullPath);
  // Copies source to its end through one buffer of bufferSize bytes; a size below 0 or beyond
  // the 32-bit signed range throws engine::OverflowException.
  static void InternalCopyTo(std::istream& source, MemoryStream& destination,
                             std::int64_t bufferSize);
  // Bare names of the files directly inside, except "*.meta"; nullopt for a missing directory.
  static std::optional<std::vector<std::string>> GetDirFileNames(
      const std::filesystem::path& dirName);
  // Nothing when there is no such file.
  static void FileDelete(const std::filesystem::path& fileName);
  // Creates the file's directory, replaces the file and writes the text (UTF-8, no mark).
  static void WriteAllText(const std::filesystem::path& path, std::string_view text);
  // The same with bytes; nothing at all when bytes is nullopt.
  static void WriteAllBytes(const std::filesystem::path& path,
                            std::optional<std::span<const std::uint8_t>> bytes);
  // MD5 of the file, 32 upper-case hexadecimal digits; a missing file is a failure.
  static std::string GenMd5Str(const std::filesystem::path& path);
};
