#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/resources/authored_fields.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

// The component and transform types a template may name, each with the reader of its authored
// fields. Copies for Instantiate come from the components' own Clone. Registered at start-up,
// before the first template is read; main thread only.
class ComponentRegistry {
 public:
  // Makes a component from its fields; unread fields are refused afterwards.
  using ComponentReader = std::function<std::unique_ptr<Component>(AuthoredFields&)>;
  // Makes a detached object with this transform type and reads the transform's fields.
  using TransformFactory =
      std::function<std::unique_ptr<GameObject>(std::string name, AuthoredFields&)>;

  // Knows "Transform" from the start.
  static ComponentRegistry& Instance();

  // read(AuthoredFields&) -> std::unique_ptr<T>. A second registration of a name replaces it.
  template <class T, class Read>
  void RegisterComponent(std::string typeName, Read read);
  // read(T&, AuthoredFields&) reads the transform's fields (see ReadTransformFields).
  template <class T, class Read>
  void RegisterTransform(std::string typeName, Read read);

  const ComponentReader* FindComponentReader(std::string_view typeName) const;
  const TransformFactory* FindTransformFactory(std::string_view typeName) const;
  // The first component of that registered type on the object; nullptr when none or unknown.
  Component* FindComponentOn(const GameObject& object, std::string_view typeName) const;
  // The name a type was registered under; empty when unregistered.
  std::string NameOf(const std::type_info& type) const;

 private:
  struct ComponentEntry {
    ComponentReader read;
    std::function<Component*(const GameObject&)> findOn;
  };

  ComponentRegistry();

  std::map<std::string, ComponentEntry, std::less<>> components_;
  std::map<std::string, TransformFactory, std::less<>> transforms_;
  std::map<std::type_index, std::string> names_;
};

// The fields every transform has: "position" and "scale" as [x, y, z], "rotation" as Euler
// angles [x, y, z] in degrees.
void ReadTransformFields(Transform& transform, AuthoredFields& fields);

template <class T, class Read>
void ComponentRegistry::RegisterComponent(std::string typeName, Read read) {
  static_assert(std::is_base_of_v<Component, T> && !std::is_base_of_v<Transform, T>,
                "transforms register with RegisterTransform");
  names_[std::type_index(typeid(T))] = typeName;
  components_.insert_or_assign(
      std::move(typeName),
      ComponentEntry{
          [read = std::move(read)](AuthoredFields& fields) -> std::unique_ptr<Component> {
            return read(fields);
          },
          [](const GameObject& object) -> Component* { return object.GetComponent<T>(); }});
}

template <class T, class Read>
void ComponentRegistry::RegisterTransform(std::string typeName, Read read) {
  static_assert(std::is_base_of_v<Transform, T>, "a transform type derives from Transform");
  names_[std::type_index(typeid(T))] = typeName;
  transforms_.insert_or_assign(
      std::move(typeName), [read = std::move(read)](std::string name, AuthoredFields& fields) {
        std::unique_ptr<GameObject> object = GameObject::CreateDetachedWith<T>(std::move(name));
        read(static_cast<T&>(object->transform()), fields);
        return object;
      });
}

}  // namespace engine
