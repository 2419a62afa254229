#pragma once

#include "core/TSingleton.h"

// Opens, caches and unloads asset bundles.
class RBundleManager : public TSingleton<RBundleManager> {
  friend class TSingleton<RBundleManager>;
  RBundleManager() = default;
};
