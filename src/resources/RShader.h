#pragma once

#include <string>

#include "engine/resources/shader.h"
#include "resources/RResource.h"

// Shaders by name, below "Shaders".
class RShader : public RResource<RShader> {
 public:
  inline static const std::string kShaderPath = "Shaders";

  using RResource<RShader>::Load;
  // Empty when nothing was found, the asset is not a shader or it was unloaded.
  engine::Ref<engine::Shader> Load(const std::string& name);

 private:
  friend class TSingleton<RShader>;
  RShader() = default;
};
