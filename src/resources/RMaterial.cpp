/*
 * Loads a material by joining its name to the materials folder.
 */
#include "resources/RMaterial.h"

#include "util/PathUtils.h"

engine::Ref<engine::Material> RMaterial::Load(const std::string& name) {
  return Load(PathUtils::CombinePath(kMaterialsPath, name), engine::AssetKind::Material)
      .As<engine::Material>();
}
