/*
 * Maps an asset kind to a fixed string literal, so the result needs no freeing; a value outside
 * the enumerators falls past the switch to "Unknown".
 */
#include "engine/resources/asset.h"

namespace engine {

const char* AssetKindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Template:
      return "Template";
    case AssetKind::Sprite:
      return "Sprite";
    case AssetKind::Texture:
      return "Texture";
    case AssetKind::AudioClip:
      return "AudioClip";
    case AssetKind::Material:
      return "Material";
    case AssetKind::Shader:
      return "Shader";
    case AssetKind::Skeleton:
      return "Skeleton";
  }
  return "Unknown";
}

}  // namespace engine
