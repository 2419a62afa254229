/*
 * Fills a Shader from the fields of a JSON document and refuses the keys it did not ask for.
 */
#include "engine/resources/shader.h"

#include "engine/resources/authored_fields.h"
#include "engine/resources/json_document.h"
#include "engine/resources/resource_path.h"

namespace engine {

std::unique_ptr<Shader> Shader::Read(std::span<const std::uint8_t> bytes, std::string_view source) {
  const nlohmann::json document = ParseAuthoredJson(bytes, source);
  // No link list is passed, as a shader has no object tree to link against.
  AuthoredFields fields(document, std::string(source), "", nullptr);
  auto shader = std::make_unique<Shader>();
  shader->shaderName = fields.String("name", std::string(BareName(source)));
  for (auto& [name, value] : fields.NamedFloats("properties")) shader->properties[name] = value;
  fields.RejectUnread();
  return shader;
}

}  // namespace engine
