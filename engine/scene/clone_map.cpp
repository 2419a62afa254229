/*
 * Looks up recorded copies by the original's address; an object that was not copied gives nullptr.
 */
#include "engine/scene/clone_map.h"

namespace engine {

Object* CloneMap::Find(const Object* original) const {
  auto it = copies_.find(original);
  return it != copies_.end() ? it->second : nullptr;
}

}  // namespace engine
