#pragma once

#include <string>

#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/math.h"
#include "engine/scene/scene.h"
#include "resources/RResource.h"

// Object templates by resource path, and their copies in the scene. Copies returned as raw
// pointers are owned by the scene; keep a Ref beyond the call.
class RPrefab : public RResource<RPrefab> {
 public:
  inline static const std::string kPrefabPath = "Prefabs/";
  inline static const std::string kPreFabTexturePath = "Prefabs/Textures/";
  inline static const std::string kPrefabUIPath = "Prefabs/UI";
  inline static const std::string kPrefabAnimPath = "Prefabs/Animation/";
  inline static const std::string kPrefabItemPath = "Prefabs/UI/Items";

  using RResource<RPrefab>::Load;
  // Empty when nothing was found or the asset is not an object template.
  engine::Ref<engine::GameObject> Load(const std::string& path);

  engine::GameObject* Instantiate(const std::string& path, engine::Transform* parent);
  // A child of parent placed at the template's local position and rotation taken as world
  // values, with the template's local scale; nullptr for no template. A UI template (one with a
  // RectTransform) keeps its own layout under the parent instead.
  engine::GameObject* Instantiate(engine::GameObject* templateObject, engine::Transform* parent);
  // A copy with no parent; nullptr when there is no asset or the copy is no scene object.
  engine::GameObject* Instantiate(engine::Object* asset);
  // The same, placed at the world position and rotation.
  engine::GameObject* Instantiate(engine::Object* asset, const engine::Vector3& position,
                                  const engine::Quaternion& rotation);
  // A copy moved under parent keeping its world placement, then scaled to (1, 1, 1). Throws
  // engine::NullReferenceException when the copy is no scene object.
  engine::GameObject* Instantiate(engine::Object* asset, engine::Transform* parent);
  // A plain copy of the same type (see engine::InstantiateAsset); nullptr for no asset.
  template <class T>
  T* Instantiate(T* asset) {
    return asset ? dynamic_cast<T*>(engine::InstantiateAsset(*asset)) : nullptr;
  }

  // The one active object with the tag; nullptr when there is none or several.
  engine::GameObject* Find(const std::string& tagname);
  // The first active object with the tag and the name.
  engine::GameObject* Find(const std::string& tagname, const std::string& name);
  // At the end of the frame.
  void Destroy(engine::Object* obj);

 private:
  friend class TSingleton<RPrefab>;
  RPrefab() = default;
};
