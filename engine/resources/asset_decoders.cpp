/*
 * Keeps one process-wide list of decoders, searched by kind or by extension alone, and runs a
 * chosen decoder over a file's bytes. Lookups hand out pointers into the vector, so a registration
 * that grows it can leave earlier results dangling. The built-in decoders are registered first and
 * so precede later ones in the lookups.
 */
#include "engine/resources/asset_decoders.h"

#include "engine/resources/material.h"
#include "engine/resources/prefab_reader.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/shader.h"

namespace engine {

AssetDecoders& AssetDecoders::Instance() {
  static AssetDecoders* decoders = new AssetDecoders();  // used until the process ends
  return *decoders;
}

AssetDecoders::AssetDecoders() {
  Register(AssetKind::Template, "json", &ReadPrefab);
  Register(AssetKind::Material, "mat", &Material::Read);
  Register(AssetKind::Shader, "shader", &Shader::Read);
}

void AssetDecoders::Register(AssetKind kind, std::string extension, AssetDecoder decode) {
  for (Entry& entry : entries_) {
    if (entry.kind == kind && entry.extension == extension) {
      // Only the decoder is swapped, so the entry keeps its place in the lookup order.
      entry.decode = std::move(decode);
      return;
    }
  }
  entries_.push_back({kind, std::move(extension), std::move(decode)});
}

std::vector<const AssetDecoders::Entry*> AssetDecoders::ForKind(AssetKind kind) const {
  std::vector<const Entry*> found;
  for (const Entry& entry : entries_) {
    if (entry.kind == kind) found.push_back(&entry);
  }
  return found;
}

const AssetDecoders::Entry* AssetDecoders::ForExtension(std::string_view extension) const {
  for (const Entry& entry : entries_) {
    if (entry.extension == extension) return &entry;
  }
  return nullptr;
}

std::unique_ptr<Object> DecodeAsset(const AssetDecoders::Entry& entry,
                                    std::span<const std::uint8_t> bytes, std::string_view source) {
  std::unique_ptr<Object> decoded = entry.decode(bytes, source);
  // A null result, or an object that is not an Asset, fails the cast and is returned unnamed.
  if (auto* asset = dynamic_cast<Asset*>(decoded.get()))
    asset->SetName(std::string(BareName(source)));
  return decoded;
}

}  // namespace engine
