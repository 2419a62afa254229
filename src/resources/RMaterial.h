#pragma once

#include <string>

#include "engine/resources/material.h"
#include "resources/RResource.h"

// Materials by name, below "Materials".
class RMaterial : public RResource<RMaterial> {
 public:
  inline static const std::string kMaterialsPath = "Materials";

  using RResource<RMaterial>::Load;
  // Empty when nothing was found or the asset is not a material.
  engine::Ref<engine::Material> Load(const std::string& name);

 private:
  friend class TSingleton<RMaterial>;
  RMaterial() = default;
};
