/*
 * Reads and writes zip archives through libzip, keeping its types inside a Handle that each class
 * owns. Reading starts with OpenFile or OpenBytes, which hand back an archive only once libzip has
 * accepted it; EntryNames and Read then work on that open handle. Writing queues members with Add
 * and produces the file in Close, so the queued bytes have to stay alive until then. Failures to
 * open, read or write become an IOException carrying libzip's own text.
 */
#include "engine/resources/zip_archive.h"

// Sections: reading · writing.

#include <zip.h>

#include <filesystem>
#include <list>

#include "engine/platform/exceptions.h"

namespace engine {
namespace {

// The text belongs to the zip_error_t, so it is copied into a string before zip_error_fini
// releases it.
std::string ErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

}  // namespace

// ---- reading ------------------------------------------------------------------------------------

struct ZipArchive::Handle {
  zip_t* archive = nullptr;
  // Read by libzip for the archive's whole life when it was opened from memory.
  std::vector<std::uint8_t> bytes;

  // The body runs before the members are destroyed, so the archive is gone before the bytes it
  // reads from.
  ~Handle() {
    if (archive) zip_discard(archive);
  }
};

ZipArchive::ZipArchive(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

ZipArchive::~ZipArchive() = default;

std::unique_ptr<ZipArchive> ZipArchive::OpenFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  int code = 0;
  auto handle = std::make_unique<Handle>();
  handle->archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!handle->archive)
    throw IOException(path + ": not a readable zip archive: " + ErrorText(code));
  return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(handle)));
}

std::unique_ptr<ZipArchive> ZipArchive::OpenBytes(std::vector<std::uint8_t> bytes) {
  auto handle = std::make_unique<Handle>();
  handle->bytes = std::move(bytes);
  zip_error_t error;
  zip_error_init(&error);
  // The bytes already sit in the handle, so the pointer given here stays good; the 0 tells libzip
  // not to free them itself.
  zip_source_t* source =
      zip_source_buffer_create(handle->bytes.data(), handle->bytes.size(), 0, &error);
  if (source) {
    handle->archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    // A successful open takes over the source; after a failed one it still belongs to this
    // function.
    if (!handle->archive) zip_source_free(source);
  }
  std::string reason = zip_error_strerror(&error);
  zip_error_fini(&error);
  if (!handle->archive) throw IOException("not a readable zip archive: " + reason);
  return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(handle)));
}

std::vector<std::string> ZipArchive::EntryNames() const {
  std::vector<std::string> names;
  const zip_int64_t count = zip_get_num_entries(handle_->archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // An entry without a readable name is skipped, so a position in the result need not be the
    // entry's index in the archive.
    if (const char* name = zip_get_name(handle_->archive, static_cast<zip_uint64_t>(i), 0)) {
      names.emplace_back(name);
    }
  }
  return names;
}

std::optional<std::vector<std::uint8_t>> ZipArchive::Read(std::string_view name,
                                                          std::uint64_t maxBytes) const {
  const std::string member(name);
  const zip_int64_t index = zip_name_locate(handle_->archive, member.c_str(), 0);
  if (index < 0) return std::nullopt;
  zip_stat_t stat;
  if (zip_stat_index(handle_->archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      !(stat.valid & ZIP_STAT_SIZE)) {
    throw IOException(member + ": no size recorded");
  }
  // Checked before the buffer is allocated, so a huge recorded size costs no memory.
  if (stat.size > maxBytes) throw IOException(member + ": larger than " + std::to_string(maxBytes));
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
      zip_fopen_index(handle_->archive, static_cast<zip_uint64_t>(index), 0), &zip_fclose);
  if (!file) throw IOException(member + ": " + zip_strerror(handle_->archive));
  // One byte more than claimed, so a member longer than its record is caught.
  std::vector<std::uint8_t> bytes(stat.size + 1);
  std::uint64_t total = 0;
  // A read may return less than asked, hence the loop. With a recorded size of 10 the buffer holds
  // 11: a true member stops at 10 on a read of 0, one that is longer fills all 11, and a short one
  // ends below 10; the last two fail the length check.
  while (total < bytes.size()) {
    const zip_int64_t got = zip_fread(file.get(), bytes.data() + total, bytes.size() - total);
    if (got < 0) throw IOException(member + ": " + zip_file_strerror(file.get()));
    if (got == 0) break;
    total += static_cast<std::uint64_t>(got);
  }
  if (total != stat.size) throw IOException(member + ": length differs from its record");
  // Drops the spare byte.
  bytes.resize(total);
  return bytes;
}

// ---- writing ------------------------------------------------------------------------------------

struct ZipWriter::Handle {
  zip_t* archive = nullptr;
  std::string path;
  // libzip reads the members' bytes only when the archive is closed.
  std::list<std::vector<std::uint8_t>> pending;

  ~Handle() {
    if (archive) zip_discard(archive);
  }
};

ZipWriter::ZipWriter(const std::string& path) : handle_(std::make_unique<Handle>()) {
  int code = 0;
  handle_->path = path;
  handle_->archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!handle_->archive) throw IOException(path + ": cannot create archive: " + ErrorText(code));
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::Add(const std::string& name, std::vector<std::uint8_t> bytes) {
  // Growing a list leaves its earlier elements in place, so the pointers libzip already holds stay
  // valid.
  const std::vector<std::uint8_t>& kept = handle_->pending.emplace_back(std::move(bytes));
  zip_source_t* source = zip_source_buffer(handle_->archive, kept.data(), kept.size(), 0);
  // Once added, the source belongs to the archive, so it is freed here only on failure. A second
  // member with the same name replaces the first.
  if (!source || zip_file_add(handle_->archive, name.c_str(), source,
                              ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
    if (source) zip_source_free(source);
    throw IOException(handle_->path + ": cannot add '" + name +
                      "': " + zip_strerror(handle_->archive));
  }
}

void ZipWriter::Close() {
  // A failed zip_close leaves the archive open, so its error can still be read and the handle's
  // destructor discards it.
  if (zip_close(handle_->archive) != 0) {
    throw IOException(handle_->path + ": cannot write archive: " + zip_strerror(handle_->archive));
  }
  // libzip has freed the archive by now; null keeps the destructor from discarding it again. Each
  // Add has to come before this point.
  handle_->archive = nullptr;
}

}  // namespace engine
