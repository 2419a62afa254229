/*
 * Opens a zip archive as a bundle and decodes its members on demand. Both loaders end in
 * LoadFromMemory, which checks the member names before a bundle exists; LoadAsset then searches
 * those names, decodes the match and keeps the result in the bundle.
 */
#include "engine/resources/asset_bundle.h"

#include "engine/platform/exceptions.h"
#include "engine/platform/log.h"
#include "engine/resources/asset_decoders.h"
#include "engine/resources/package_reader.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/zip_archive.h"

namespace engine {

AssetBundle::AssetBundle(std::unique_ptr<ZipArchive> archive, std::vector<std::string> members,
                         std::string name)
    : archive_(std::move(archive)), members_(std::move(members)), name_(std::move(name)) {}

// Defined here because the header only forward-declares ZipArchive, and destroying the unique_ptr
// needs the complete type.
AssetBundle::~AssetBundle() = default;

std::unique_ptr<AssetBundle> AssetBundle::LoadFromFile(std::string_view location) {
  try {
    std::optional<std::vector<std::uint8_t>> bytes = ReadLocation(location);
    if (!bytes) return nullptr;
    return LoadFromMemory(std::move(*bytes), std::string(BareName(location)));
  } catch (const std::exception& e) {
    PlatformLog::Write(LogType::Error,
                       "AssetBundle: cannot open '" + std::string(location) + "': " + e.what());
    return nullptr;
  }
}

std::unique_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                         std::string name) {
  std::unique_ptr<ZipArchive> archive = ZipArchive::OpenBytes(std::move(bytes));
  std::vector<std::string> members;
  for (std::string& entry : archive->EntryNames()) {
    // Entries ending in a slash are folders and hold nothing to decode.
    if (entry.ends_with('/')) continue;
    std::string why;
    std::optional<std::string> safe = NormalizeResourcePath(entry, &why);
    // A name that could be normalized is still refused if that changes it, so the stored names are
    // exactly the archive's own and Read can use them as they are.
    if (!safe || *safe != entry) {
      throw FormatException(name + ": refused member '" + entry +
                            "': " + (safe ? "not in normal form" : why));
    }
    members.push_back(std::move(entry));
  }
  return std::unique_ptr<AssetBundle>(
      new AssetBundle(std::move(archive), std::move(members), std::move(name)));
}

Ref<Object> AssetBundle::LoadAsset(std::string_view name) {
  if (auto it = loaded_.find(name); it != loaded_.end()) return it->second.get();
  for (const std::string& member : members_) {
    if (BareName(member) != name) continue;
    const AssetDecoders::Entry* entry = AssetDecoders::Instance().ForExtension(ExtensionOf(member));
    if (!entry) throw FormatException(name_ + ": " + member + ": no decoder for its extension");
    // The insert fails when this member is already being decoded further up the call stack, which
    // would otherwise recurse without end.
    if (!decoding_.insert(member).second) {
      throw FormatException(name_ + ": " + member + ": refers to itself");
    }
    std::unique_ptr<Object> decoded;
    try {
      decoded = DecodeAsset(*entry, archive_->Read(member).value(), member);
    } catch (const std::exception& e) {
      // The mark is taken off on failure too, or a later request would be reported as a
      // self-reference.
      decoding_.erase(member);
      throw FormatException(name_ + ": " + e.what());
    }
    decoding_.erase(member);
    return loaded_.emplace(std::string(name), std::move(decoded)).first->second.get();
  }
  return nullptr;
}

}  // namespace engine
