#pragma once

#include <memory>

#include "engine/scene/object.h"

namespace engine {

class CloneMap;
class GameObject;
class Transform;

// A part attached to a GameObject, which owns it. A component is attached for its whole life;
// its constructor runs before it is attached, so gameObject() is not available there.
class Component : public Object {
 public:
  GameObject& gameObject() const;
  Transform& transform() const;
  bool IsInScene() const;

  // Copies the component for Instantiate: authored state only, attached to nothing.
  virtual std::unique_ptr<Component> Clone() const = 0;
  // Called on every copy after a whole hierarchy was copied: points the copy's handles that
  // target objects inside the copied hierarchy at their copies (see CloneMap::Remap).
  virtual void RemapReferences(const CloneMap&) {}

 protected:
  Component() = default;
  Component(const Component& other) : Object(other) {}

 private:
  friend class GameObject;
  friend class Scene;

  GameObject* gameObject_ = nullptr;  // the owner, set when attached
};

// Implements Clone with Derived's copy constructor:
//   class Foo : public Cloneable<Foo, Behaviour> { ... };
template <class Derived, class Base = Component>
class Cloneable : public Base {
 public:
  using Base::Base;

  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace engine
