/*
 * Turns pointer and submit input into six events, a click sound and a single or repeating long
 * click. The down, up, enter and exit handlers keep the control's own pointer flags, run one step
 * each and pass the input on to the selectable. The steps check the state and raise their event
 * inside Guarded, so an exception from a listener doesn't stop the handler's remaining work. Down
 * also starts the LongPress routine, which ends after one long click or, when repeating, once
 * isPointerDown is cleared. The rest builds plain UI objects and reads the control's authored
 * fields.
 */
#include "ui/UIButtonExtension.h"

// Sections: copies and events · label · pointer handlers · steps and routines · static helpers ·
// prefab reader.

#include <array>
#include <utility>

#include "audio/AudioManager.h"
#include "core/Global.h"
#include "engine/platform/exceptions.h"
#include "engine/resources/authored_fields.h"
#include "engine/resources/component_registry.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/ui/action_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_field_readers.h"
#include "log/Guarded.h"

namespace {

// Keeps the event members non-null, which Raise, the copy constructor and RemapReferences rely on
// when they dereference them unchecked.
std::shared_ptr<ButtonClickedEvent> OrEmpty(std::shared_ptr<ButtonClickedEvent> event) {
  return event ? std::move(event) : std::make_shared<ButtonClickedEvent>();
}

// Holds the event for the call: a listener may destroy the control that owns it.
void Raise(std::shared_ptr<ButtonClickedEvent> event) {
  event->Invoke();
}

}  // namespace

// ---- copies and events --------------------------------------------------------------------------

UIButtonExtension::UIButtonExtension(const UIButtonExtension& other)
    : engine::Selectable(other),
      engine::PointerClickHandler(other),
      engine::SubmitHandler(other),
      onLongWaitTime(other.onLongWaitTime),
      onLongContinue(other.onLongContinue),
      clickAuidoName(other.clickAuidoName),
      m_OnClick(other.m_OnClick->CloneAuthored()),
      m_OnLongClick(other.m_OnLongClick->CloneAuthored()),
      m_OnDown(other.m_OnDown->CloneAuthored()),
      m_OnUp(other.m_OnUp->CloneAuthored()),
      m_OnEnter(other.m_OnEnter->CloneAuthored()),
      m_OnExit(other.m_OnExit->CloneAuthored()) {}

// The copy constructor leaves isPointerDown, isPointerInside and downTime at their defaults, so a
// clone made during a press doesn't count as pressed.
std::unique_ptr<engine::Component> UIButtonExtension::Clone() const {
  return std::make_unique<UIButtonExtension>(*this);
}

void UIButtonExtension::SetOnClick(std::shared_ptr<ButtonClickedEvent> event) {
  m_OnClick = OrEmpty(std::move(event));
}
void UIButtonExtension::SetOnLongClick(std::shared_ptr<ButtonClickedEvent> event) {
  m_OnLongClick = OrEmpty(std::move(event));
}
void UIButtonExtension::SetOnDown(std::shared_ptr<ButtonClickedEvent> event) {
  m_OnDown = OrEmpty(std::move(event));
}
void UIButtonExtension::SetOnUp(std::shared_ptr<ButtonClickedEvent> event) {
  m_OnUp = OrEmpty(std::move(event));
}
void UIButtonExtension::SetOnEnter(std::shared_ptr<ButtonClickedEvent> event) {
  m_OnEnter = OrEmpty(std::move(event));
}
void UIButtonExtension::SetOnExit(std::shared_ptr<ButtonClickedEvent> event) {
  m_OnExit = OrEmpty(std::move(event));
}

void UIButtonExtension::RemapReferences(const engine::CloneMap& map) {
  engine::Selectable::RemapReferences(map);
  for (const auto& event : {m_OnClick, m_OnLongClick, m_OnDown, m_OnUp, m_OnEnter, m_OnExit}) {
    event->RemapReferences(map);
  }
}

// ---- label --------------------------------------------------------------------------------------

engine::Text* UIButtonExtension::Label() const {
  engine::Transform& self = transform();
  if (engine::Transform* named = self.Find("Text")) {
    // A child named "Text" without a Text component doesn't end the search; the first child is
    // tried next.
    if (engine::Text* label = named->gameObject().GetComponent<engine::Text>()) return label;
  }
  if (self.childCount() == 0) return nullptr;
  return self.GetChild(0)->gameObject().GetComponent<engine::Text>();
}

std::optional<std::string> UIButtonExtension::text() const {
  if (engine::Text* label = Label()) return label->text();
  return std::nullopt;
}

void UIButtonExtension::SetText(std::string value) {
  if (engine::Text* label = Label()) label->SetText(std::move(value));
}

// ---- pointer handlers ---------------------------------------------------------------------------

void UIButtonExtension::OnPointerClick(engine::PointerEventData& eventData) {
  if (eventData.button == engine::PointerButton::Primary) Press();
}

void UIButtonExtension::OnPointerDown(engine::PointerEventData& eventData) {
  if (eventData.button != engine::PointerButton::Primary) return;
  // Set before Down, because LongPress loops only while the flag is true. It is set even when the
  // control isn't interactable and Down does nothing.
  isPointerDown = true;
  Down();
  engine::Selectable::OnPointerDown(eventData);
}

void UIButtonExtension::OnPointerUp(engine::PointerEventData& eventData) {
  if (eventData.button != engine::PointerButton::Primary) return;
  // Up raises its event only while isPointerDown is still true, so the flag is cleared afterwards;
  // a release without an earlier press here raises nothing.
  Up();
  isPointerDown = false;
  engine::Selectable::OnPointerUp(eventData);
}

void UIButtonExtension::OnPointerEnter(engine::PointerEventData& eventData) {
  engine::Selectable::OnPointerEnter(eventData);
  isPointerInside = true;
  Enter();
}

void UIButtonExtension::OnPointerExit(engine::PointerEventData& eventData) {
  // Same order as in OnPointerUp: Exit tests isPointerInside, so clearing the flag first would
  // silence the exit event.
  Exit();
  isPointerInside = false;
  engine::Selectable::OnPointerExit(eventData);
}

void UIButtonExtension::OnSubmit(engine::SubmitEventData&) {
  engine::Ref<UIButtonExtension> self(this);
  Press();
  // A click listener may have destroyed, disabled or locked the control; the reference is tested
  // first because the other checks need a live object.
  if (!self || !IsActive() || !IsInteractable()) return;
  DoStateTransition(engine::SelectionState::Pressed, false);
  StartRoutine(ShowSubmitted());
}

void UIButtonExtension::OnDisable() {
  // Clearing the flags stops the loop in LongPress, and a release or exit that arrives after
  // re-enabling raises nothing unless a new press or enter came first.
  isPointerDown = false;
  isPointerInside = false;
  engine::Selectable::OnDisable();
}

// ---- steps and routines -------------------------------------------------------------------------

bool UIButtonExtension::IsActive() const {
  return isActiveAndEnabled();
}

void UIButtonExtension::Press() {
  Guarded([this] {
    if (!IsActive() || !IsInteractable()) return;
    // The sound is requested before the listeners run, so one that throws or destroys the control
    // can't prevent it.
    if (!clickAuidoName.empty())
      AudioManager::Singleton()->Play(clickAuidoName, false, 1.0f, false);
    Raise(m_OnClick);
  });
}

void UIButtonExtension::Down() {
  Guarded([this] {
    if (!IsActive() || !IsInteractable()) return;
    engine::Ref<UIButtonExtension> self(this);
    Raise(m_OnDown);
    // Only activity is tested again: a listener that makes the control non-interactable doesn't
    // keep the long press from starting.
    if (self && IsActive()) StartRoutine(LongPress());
  });
}

void UIButtonExtension::Up() {
  Guarded([this] {
    if (IsActive() && IsInteractable() && isPointerDown) Raise(m_OnUp);
  });
}

void UIButtonExtension::Enter() {
  Guarded([this] {
    if (IsActive()) Raise(m_OnEnter);
  });
}

void UIButtonExtension::Exit() {
  Guarded([this] {
    if (IsActive() && isPointerInside) Raise(m_OnExit);
  });
}

void UIButtonExtension::LongClick() {
  Guarded([this] {
    if (IsActive() && isPointerDown) Raise(m_OnLongClick);
  });
}

engine::Routine UIButtonExtension::LongPress() {
  downTime = engine::Time::time();
  while (isPointerDown) {
    // Strictly greater: with onLongWaitTime 1.5 and a press at 10.0, a frame at 11.5 still waits
    // and one at 11.6 fires.
    if (engine::Time::time() - downTime > onLongWaitTime) {
      engine::Ref<UIButtonExtension> self(this);
      LongClick();
      if (!self || !onLongContinue) co_return;
      // Restarts the wait from now, so a long click at 11.6 is followed by one after 13.1. The
      // next pass finds no time elapsed, which can't exceed a non-negative wait, so it reaches
      // NextFrame instead of spinning within one frame.
      downTime = engine::Time::time();
    } else {
      co_await engine::NextFrame{};
    }
  }
}

engine::Routine UIButtonExtension::ShowSubmitted() {
  // Real time lets the pressed look end even while the scaled clock stands still.
  co_await engine::WaitForSecondsRealtime{colors().fadeDuration};
  // The state is read after the wait, so a pointer that entered or left meanwhile is taken into
  // account.
  DoStateTransition(currentSelectionState(), false);
}

// ---- static helpers -----------------------------------------------------------------------------

engine::GameObject* UIButtonExtension::CreateUIElementRoot(const std::string& name,
                                                           engine::Vector2 size) {
  engine::GameObject* root = engine::GameObject::CreateWith<engine::RectTransform>(name);
  static_cast<engine::RectTransform&>(root->transform()).SetSizeDelta(size);
  return root;
}

engine::GameObject* UIButtonExtension::CreateUIElementRoot(const std::string& name, float w,
                                                           float h) {
  return CreateUIElementRoot(name, engine::Vector2(w, h));
}

engine::GameObject* UIButtonExtension::CreateUIObject(const std::string& name,
                                                      engine::GameObject* parent) {
  engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>(name);
  SetParentAndAlign(go, parent);
  return go;
}

engine::GameObject* UIButtonExtension::CreateUIText(const std::string& name,
                                                    const std::string& text,
                                                    engine::GameObject* parent) {
  engine::GameObject* go = CreateUIObject(name, parent);
  auto* label = go->AddComponent<engine::Text>();
  label->SetText(text);
  label->SetAlignment(engine::TextAnchor::MiddleCenter);
  SetDefaultTextValues(label);
  auto& rect = static_cast<engine::RectTransform&>(go->transform());
  // Anchors at opposite corners with a zero size delta make the rectangle match its parent: inside
  // 200 by 50 it is 200 by 50.
  rect.SetAnchors(engine::Vector2(0, 0), engine::Vector2(1, 1));
  rect.SetSizeDelta(engine::Vector2(0, 0));
  return go;
}

void UIButtonExtension::SetDefaultTextValues(engine::Text* lbl) {
  lbl->SetColor(engine::Color(0.19607843f, 0.19607843f, 0.19607843f, 1.0f));
}

void UIButtonExtension::SetParentAndAlign(engine::GameObject* child, engine::GameObject* parent) {
  // CreateUIObject passes its parent on unchecked, so a null one ends here and the new object
  // stays a root with its own layer.
  if (!parent) return;
  child->transform().SetParent(&parent->transform(), false);
  SetLayerRecursively(child, parent->layer());
}

void UIButtonExtension::SetLayerRecursively(engine::GameObject* go, int layer) {
  go->SetLayer(layer);
  engine::Transform& t = go->transform();
  for (int i = 0; i < t.childCount(); ++i) SetLayerRecursively(&t.GetChild(i)->gameObject(), layer);
}

engine::GameObject* UIButtonExtension::CreateNewUI() {
  engine::GameObject* root = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
  root->SetLayer(Layer::UI);
  root->AddComponent<engine::Canvas>();
  return root;
}

engine::GameObject* UIButtonExtension::GetOrCreateCanvasGameObject() {
  return nullptr;
}

void UIButtonExtension::CreateEventSystem(bool, engine::GameObject*) {}

// ---- prefab reader ------------------------------------------------------------------------------

namespace {

std::unique_ptr<UIButtonExtension> ReadUIButtonExtension(engine::AuthoredFields& fields) {
  auto button = std::make_unique<UIButtonExtension>();
  engine::ReadSelectable(*button, fields);
  button->onLongWaitTime = fields.Float("onLongWaitTime", 1.5f);
  // LongPress counts on this: with a negative wait, zero elapsed seconds would already exceed it,
  // and a repeating long click would loop without reaching NextFrame.
  if (button->onLongWaitTime < 0) fields.Fail("onLongWaitTime", "expected no negative seconds");
  button->onLongContinue = fields.Bool("onLongContinue", false);
  button->clickAuidoName = fields.String("clickAuidoName", "");
  engine::ListenersField(fields, "m_OnClick", button->onClick());
  engine::ListenersField(fields, "m_OnLongClick", button->onLongClick());
  engine::ListenersField(fields, "m_OnDown", button->onDown());
  engine::ListenersField(fields, "m_OnUp", button->onUp());
  engine::ListenersField(fields, "m_OnEnter", button->onEnter());
  engine::ListenersField(fields, "m_OnExit", button->onExit());
  return button;
}

}  // namespace

void RegisterUIButtonExtensionReader() {
  engine::ComponentRegistry::Instance().RegisterComponent<UIButtonExtension>(
      "UIButtonExtension", &ReadUIButtonExtension);
}
