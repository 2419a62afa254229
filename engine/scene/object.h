#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace engine {

// A slot in the object registry and the generation the slot had when its object took it.
// Generations start at 1, so a default id names nothing.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  bool operator==(const ObjectId&) const = default;
};

// Base of everything that lives in the scene (objects and their components). Each Object holds a
// slot of the process-wide registry from construction until it is destroyed, so a handle to it is
// checked in O(1) without touching freed memory. Main thread only.
class Object {
 public:
  Object();
  // The copy is a new object: a new slot and a new instance id.
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Unique in the process, never reused.
  int GetInstanceID() const { return instanceId_; }
  // Keeps its value after the object died; Resolve then answers nullptr.
  ObjectId objectId() const { return id_; }

  // The live object the id names, or nullptr once it was destroyed.
  static Object* Resolve(ObjectId id);

  // Every live object of type T, wherever it lives: in the scene or detached (templates held
  // by a resource cache), active or not, components and assets included. In registry slot
  // order; objects whose destruction has begun are left out, those only queued for it are not.
  template <class T>
  static std::vector<T*> FindObjectsOfTypeAll() {
    std::vector<T*> found;
    for (Object* object : LiveObjects()) {
      if (T* typed = dynamic_cast<T*>(object)) found.push_back(typed);
    }
    return found;
  }

 private:
  friend class Scene;
  friend class GameObject;

  // Kills every handle to this object ahead of its destructor, so no handle reaches a
  // half-destroyed object.
  void ReleaseSlot();
  static std::vector<Object*> LiveObjects();

  ObjectId id_;
  int instanceId_;
  bool slotHeld_ = true;
  // Set by Destroy until the destruction phase takes it.
  bool destroyQueued_ = false;
  // Set while its destruction hooks run and until its memory goes.
  bool destroying_ = false;
};

// A weak handle to an Object of type T. It answers whether its target is still alive; a deferred
// destroy keeps the target alive until the end of the frame.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : id_(object ? static_cast<const Object*>(object)->objectId() : ObjectId{}) {}
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : id_(other.id()) {}

  // nullptr once the target was destroyed (or for an empty handle).
  T* get() const { return static_cast<T*>(Object::Resolve(id_)); }
  explicit operator bool() const { return Object::Resolve(id_) != nullptr; }
  T* operator->() const {
    T* object = get();
    assert(object && "dereferencing a handle whose object was destroyed");
    return object;
  }
  T& operator*() const { return *operator->(); }

  // Identity, not liveness: a dead handle still equals another handle to the same object.
  bool operator==(const Ref&) const = default;

  // Empty when the target is dead or not a U.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  void Reset() { id_ = {}; }
  ObjectId id() const { return id_; }

 private:
  ObjectId id_;
};

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
  std::size_t operator()(const engine::ObjectId& id) const noexcept {
    return std::hash<std::uint64_t>{}((std::uint64_t{id.generation} << 32) | id.index);
  }
};

template <class T>
struct std::hash<engine::Ref<T>> {
  std::size_t operator()(const engine::Ref<T>& ref) const noexcept {
    return std::hash<engine::ObjectId>{}(ref.id());
  }
};
