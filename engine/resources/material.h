#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/resources/asset.h"
#include "engine/resources/shader.h"
#include "engine/scene/math.h"

namespace engine {

// A shader with a colour and numeric properties. The shader is a handle: it dies with whoever
// loaded it (an unloaded bundle).
//
// File (".mat", JSON): {"shader": "Shaders/UIGray", "color": [r, g, b, a], "floats": {"_Amount":
// 0.5}}; the shader is a resource path, resolved when the material is read.
class Material final : public CloneableAsset<Material> {
 public:
  Ref<Shader> shader;
  Color color = Color::white();
  std::map<std::string, float, std::less<>> floats;

  // The material's own value, else the shader's default; nullopt when neither has it.
  std::optional<float> GetFloat(std::string_view property) const;

  static std::unique_ptr<Material> Read(std::span<const std::uint8_t> bytes,
                                        std::string_view source);
};

}  // namespace engine
