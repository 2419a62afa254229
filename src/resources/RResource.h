#pragma once

#include <string>

#include "core/TSingleton.h"
#include "engine/resources/asset.h"
#include "engine/scene/object.h"
#include "resources/RBundleManager.h"

// Base of the typed loaders, one singleton per asset kind (RPrefab, RMaterial, RShader, ...):
// T derives from RResource<T> with a private constructor and befriends TSingleton<T>.
template <class T>
class RResource : public TSingleton<T> {
 public:
  // Through the bundle decision of RBundleManager::LoadResource.
  engine::Ref<engine::Object> Load(const std::string& path, engine::AssetKind systemTypeInstance) {
    return RBundleManager::Singleton()->LoadResource(path, systemTypeInstance);
  }

 protected:
  RResource() = default;

  // A buffer for building full paths; the loaders themselves do not use it.
  inline static std::string s_Fullname_;
};
