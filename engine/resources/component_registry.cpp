/*
 * Maps the type names used in templates to functions that build or find components, and C++ types
 * back to names for error messages. Components and transforms have separate maps, so a name
 * registered as one is not found as the other. Lookups answer an unknown name with null or an
 * empty string and leave the reporting to the caller.
 */
#include "engine/resources/component_registry.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry* registry = new ComponentRegistry();  // used until the process ends
  return *registry;
}

ComponentRegistry::ComponentRegistry() {
  RegisterTransform<Transform>("Transform", &ReadTransformFields);
}

const ComponentRegistry::ComponentReader* ComponentRegistry::FindComponentReader(
    std::string_view typeName) const {
  auto it = components_.find(typeName);
  return it != components_.end() ? &it->second.read : nullptr;
}

const ComponentRegistry::TransformFactory* ComponentRegistry::FindTransformFactory(
    std::string_view typeName) const {
  auto it = transforms_.find(typeName);
  return it != transforms_.end() ? &it->second : nullptr;
}

Component* ComponentRegistry::FindComponentOn(const GameObject& object,
                                              std::string_view typeName) const {
  auto it = components_.find(typeName);
  return it != components_.end() ? it->second.findOn(object) : nullptr;
}

std::string ComponentRegistry::NameOf(const std::type_info& type) const {
  auto it = names_.find(std::type_index(type));
  return it != names_.end() ? it->second : std::string();
}

// Each field is set even when absent, so earlier values do not survive: an empty object gives
// position zero, rotation zero and scale one.
void ReadTransformFields(Transform& transform, AuthoredFields& fields) {
  transform.SetLocalPosition(fields.Vec3("position", Vector3::zero()));
  transform.SetLocalRotation(Quaternion::Euler(fields.Vec3("rotation", Vector3::zero())));
  transform.SetLocalScale(fields.Vec3("scale", Vector3::one()));
}

}  // namespace engine
