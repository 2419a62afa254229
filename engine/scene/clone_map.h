#pragma once

#include <unordered_map>

#include "engine/scene/object.h"

namespace engine {

// Pairs each object and component of a copied hierarchy with its copy, while Instantiate runs.
class CloneMap {
 public:
  void Add(const Object* original, Object* copy) { copies_[original] = copy; }
  // The copy of an object inside the copied hierarchy, else nullptr.
  Object* Find(const Object* original) const;

  // The handle to the copy when the target was copied, else the handle unchanged.
  template <class T>
  Ref<T> Remap(const Ref<T>& ref) const {
    T* target = ref.get();
    Object* copy = target ? Find(target) : nullptr;
    return copy ? Ref<T>(static_cast<T*>(copy)) : ref;
  }

 private:
  std::unordered_map<const Object*, Object*> copies_;
};

}  // namespace engine
