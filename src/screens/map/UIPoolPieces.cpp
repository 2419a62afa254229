/*
 * Spawns and returns map pieces through the pool of the current window root, which is looked up on
 * each call instead of being kept, so a replaced root brings its own pool.
 */
#include "screens/map/UIPoolPieces.h"

#include "engine/scene/math.h"
#include "engine/widgets/object_pool.h"
#include "resources/RPrefab.h"
#include "ui/WindowRoot.h"
#include "util/PathUtils.h"

namespace {

engine::ObjectPool* UIPool() {
  WindowRoot* root = WindowRoot::s_Current;
  return root ? root->UIPool.get() : nullptr;
}

}  // namespace

engine::GameObject* SpawnUIPoolPiece(const std::string& name, const std::string& folder,
                                     engine::Transform* parent) {
  engine::ObjectPool* pool = UIPool();
  if (!pool) return nullptr;
  const engine::Vector3 origin = engine::Vector3::zero();
  const engine::Quaternion identity = engine::Quaternion::identity();
  // The folder matters only while the pool does not know the name, so piece names have to be
  // unique across folders.
  if (pool->HasTemplate(name)) return pool->Spawn(name, parent, origin, identity);
  engine::Ref<engine::GameObject> loaded =
      RPrefab::Singleton()->Load(PathUtils::CombinePath(folder, name));
  if (!loaded) return nullptr;
  return pool->Spawn(*loaded, parent, origin, identity);
}

void DespawnUIPoolPiece(engine::GameObject& piece) {
  if (engine::ObjectPool* pool = UIPool()) pool->Despawn(piece);
}
