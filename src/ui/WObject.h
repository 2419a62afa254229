#pragma once

#include <memory>

#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

// Any UI object of the module: activation with a lazy Init on first use, and cached access to
// its transform and object. The engine owns the object and this component.
class WObject : public engine::Behaviour {
 public:
  WObject() = default;
  // Authored state only: the copy initialises afresh.
  WObject(const WObject& other) : engine::Behaviour(other) {}

  // Active itself and in the hierarchy.
  bool activeInHierarchy();
  // Looked up on first use and again once the cached one is gone.
  engine::Transform& cachedTransform();
  engine::GameObject& cachedGameObject();

  bool IsStart() const { return m_bStart_; }

  virtual void Show();
  virtual void Hide();
  void Display(bool visible);
  // Runs Init first if it never ran; then changes the object's own flag only when it differs.
  void SetActive(bool bActive);

  std::unique_ptr<engine::Component> Clone() const override;

 protected:
  // Runs once, on the first SetActive: marks the object started and keeps its local position.
  virtual void Init();
  // The destruction hook; overrides end with their base's.
  void OnDestroy() override;

  bool m_bStart_ = false;
  engine::Vector3 m_Position_;
  engine::Ref<engine::Transform> mTransform;
  engine::Ref<engine::GameObject> mGameObject;
};
