/*
 * Switches a UI object on and off; Show, Hide and Display here all go through SetActive. Transform
 * and object are looked up on demand and kept in weak handles.
 */
#include "ui/WObject.h"

bool WObject::activeInHierarchy() {
  engine::GameObject& object = cachedGameObject();
  return object.activeSelf() && object.activeInHierarchy();
}

engine::Transform& WObject::cachedTransform() {
  if (!mTransform) mTransform = &transform();
  return *mTransform;
}

engine::GameObject& WObject::cachedGameObject() {
  if (!mGameObject) mGameObject = &gameObject();
  return *mGameObject;
}

void WObject::Show() {
  SetActive(true);
}

void WObject::Hide() {
  SetActive(false);
}

void WObject::Display(bool visible) {
  SetActive(visible);
}

void WObject::SetActive(bool bActive) {
  // Comes before the flag comparison, so even SetActive(false) on an inactive object initialises
  // it.
  if (!m_bStart_) Init();
  engine::GameObject& object = cachedGameObject();
  if (bActive != object.activeSelf()) object.SetActive(bActive);
}

std::unique_ptr<engine::Component> WObject::Clone() const {
  return std::make_unique<WObject>(*this);
}

void WObject::Init() {
  m_bStart_ = true;
  // Subclass overrides of Init must call this one, or the started flag stays false and Init runs
  // again on the next SetActive.
  m_Position_ = cachedTransform().localPosition();
}

void WObject::OnDestroy() {
  mTransform.Reset();
  mGameObject.Reset();
}
