/*
 * Looks the name up below the shader folder and narrows the loaded asset to a shader.
 */
#include "resources/RShader.h"

#include "util/PathUtils.h"

engine::Ref<engine::Shader> RShader::Load(const std::string& name) {
  return Load(PathUtils::CombinePath(kShaderPath, name), engine::AssetKind::Shader)
      .As<engine::Shader>();
}
