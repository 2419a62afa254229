#pragma once

#include "core/TSingleton.h"

// The map from resource paths to the asset bundles that hold them, read once at start-up.
class RAssetMap : public TSingleton<RAssetMap> {
  friend class TSingleton<RAssetMap>;
  RAssetMap() = default;
};

class RAssetMapSerialize {
 public:
  RAssetMapSerialize() = delete;
  // Start-up read of the asset map file. Without a map, everything is served built-in.
  static void Deserialize() {}
};
