#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/asset.h"
#include "engine/scene/object.h"

namespace engine {

// Turns a file's bytes into a loaded thing; `source` names the file in reports. Throws
// FormatException (or another engine exception) when the bytes are not what they should be.
using AssetDecoder = std::function<std::unique_ptr<Object>(std::span<const std::uint8_t> bytes,
                                                           std::string_view source)>;

// Which file extensions hold which kind of asset, and how each is decoded. Knows templates
// ("json"), materials ("mat") and shaders ("shader") from the start; the picture and sound
// decoders register at start-up. Main thread only.
class AssetDecoders {
 public:
  struct Entry {
    AssetKind kind;
    std::string extension;  // without the "."
    AssetDecoder decode;
  };

  static AssetDecoders& Instance();

  // A second registration of the same kind and extension replaces the first.
  void Register(AssetKind kind, std::string extension, AssetDecoder decode);
  // In registration order: the extensions a built-in asset of that kind is looked for with.
  std::vector<const Entry*> ForKind(AssetKind kind) const;
  // The first registered for the extension: what an asset of any kind in a bundle decodes as.
  const Entry* ForExtension(std::string_view extension) const;

 private:
  AssetDecoders();

  std::vector<Entry> entries_;
};

// Decodes with the entry and names an Asset after the file's bare name.
std::unique_ptr<Object> DecodeAsset(const AssetDecoders::Entry& entry,
                                    std::span<const std::uint8_t> bytes, std::string_view source);

}  // namespace engine
