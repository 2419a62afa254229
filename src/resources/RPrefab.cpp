/*
 * Loads object templates and puts copies of them into the scene, then looks up or destroys scene
 * objects. The Instantiate overloads differ in how the copy is placed, and the static type of the
 * argument picks one: a GameObject pointer with a parent takes the template's placement, while an
 * Object pointer with a parent keeps the copy's world placement and resets its scale.
 */
#include "resources/RPrefab.h"

#include "engine/platform/exceptions.h"
#include "engine/ui/rect_transform.h"

engine::Ref<engine::GameObject> RPrefab::Load(const std::string& path) {
  return Load(path, engine::AssetKind::Template).As<engine::GameObject>();
}

engine::GameObject* RPrefab::Instantiate(const std::string& path, engine::Transform* parent) {
  // The temporary Ref lives until the end of this statement, so it holds the template while the
  // copy is made. A failed load passes nullptr on and gives nullptr.
  return Instantiate(Load(path).get(), parent);
}

engine::GameObject* RPrefab::Instantiate(engine::GameObject* templateObject,
                                         engine::Transform* parent) {
  if (templateObject == nullptr) return nullptr;
  const engine::Transform& from = templateObject->transform();
  engine::GameObject* copy = engine::Instantiate(*templateObject, parent);
  // The world space of a root canvas is screen pixels: a UI template's local position taken as
  // a world one would move it off its anchors, so it keeps its own layout under the parent.
  if (copy == nullptr || dynamic_cast<const engine::RectTransform*>(&from)) return copy;
  // Local values are set as world ones, which cancels the parent's offset: with the template at
  // (1, 0, 0) and an unrotated, unscaled parent at (10, 0, 0), the copy stands at world (1, 0, 0),
  // local (-9, 0, 0).
  copy->transform().SetPosition(from.localPosition());
  copy->transform().SetRotation(from.localRotation());
  copy->transform().SetLocalScale(from.localScale());
  return copy;
}

engine::GameObject* RPrefab::Instantiate(engine::Object* asset) {
  if (asset == nullptr) return nullptr;
  // The cast gives nullptr for a copy of another kind, where the overload with a parent throws.
  return dynamic_cast<engine::GameObject*>(engine::InstantiateAsset(*asset));
}

engine::GameObject* RPrefab::Instantiate(engine::Object* asset, const engine::Vector3& position,
                                         const engine::Quaternion& rotation) {
  engine::GameObject* copy = Instantiate(asset);
  if (copy == nullptr) return nullptr;
  copy->transform().SetPosition(position);
  copy->transform().SetRotation(rotation);
  return copy;
}

engine::GameObject* RPrefab::Instantiate(engine::Object* asset, engine::Transform* parent) {
  if (asset == nullptr) return nullptr;
  engine::GameObject* copy = dynamic_cast<engine::GameObject*>(engine::InstantiateAsset(*asset));
  if (copy == nullptr) throw engine::NullReferenceException("the copy is not a scene object");
  copy->transform().SetParent(parent, true);
  // Must follow SetParent, which adjusts the local scale to keep the world size: under a parent
  // scaled by 2, a copy of scale 1 gets 0.5, and this line makes it 1 again.
  copy->transform().SetLocalScale(engine::Vector3::one());
  return copy;
}

engine::GameObject* RPrefab::Find(const std::string& tagname) {
  std::vector<engine::GameObject*> tagged = engine::GameObject::FindGameObjectsWithTag(tagname);
  // Several matches count as none, so a duplicated tag gives nullptr rather than an arbitrary
  // object.
  return tagged.size() == 1 ? tagged.front() : nullptr;
}

engine::GameObject* RPrefab::Find(const std::string& tagname, const std::string& name) {
  for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag(tagname)) {
    if (object->name() == name) return object;
  }
  return nullptr;
}

void RPrefab::Destroy(engine::Object* obj) {
  engine::Destroy(obj);
}
