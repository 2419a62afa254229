/*
 * Looks a material property up in the material's own floats before its shader's defaults, and
 * builds a material from authored JSON by pulling each field through one AuthoredFields reader.
 */
#include "engine/resources/material.h"

#include "engine/resources/authored_fields.h"
#include "engine/resources/json_document.h"

namespace engine {

// An own value wins even when it is 0. With a null shader handle only the material's own floats
// can answer.
std::optional<float> Material::GetFloat(std::string_view property) const {
  if (auto own = floats.find(property); own != floats.end()) return own->second;
  if (const Shader* s = shader.get()) {
    if (auto fallback = s->properties.find(property); fallback != s->properties.end()) {
      return fallback->second;
    }
  }
  return std::nullopt;
}

std::unique_ptr<Material> Material::Read(std::span<const std::uint8_t> bytes,
                                         std::string_view source) {
  const nlohmann::json document = ParseAuthoredJson(bytes, source);
  AuthoredFields fields(document, std::string(source), "", nullptr);
  auto material = std::make_unique<Material>();
  material->shader = fields.LoadedAsset<Shader>("shader", AssetKind::Shader);
  material->color = fields.Colour("color", Color::white());
  // Assigning by key means that if a name came up twice, the later value would stand.
  for (auto& [name, value] : fields.NamedFloats("floats")) material->floats[name] = value;
  fields.RejectUnread();
  return material;
}

}  // namespace engine
