#pragma once

// Sections: UIButtonExtension · static helpers · findRes · prefab reader.

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/resources/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/math.h"
#include "engine/time/routine.h"
#include "engine/ui/event_data.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/persistent_event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

// An event without arguments; two controls may share one.
using ButtonClickedEvent = engine::PersistentEvent<>;

// The module's button: click (with an optional click sound), long click once or repeated while
// held, down, up, enter and exit, and the text of its label. Presses count with the primary
// pointer button only. A control that is not active, or not interactable, ignores clicks,
// presses, releases and submits; enter, exit and long click only need it active. A listener
// that throws is logged and ends that one step. Main thread only.
class UIButtonExtension : public engine::Selectable,
                          public engine::PointerClickHandler,
                          public engine::SubmitHandler {
 public:
  UIButtonExtension() = default;
  // Authored state only: each event is copied with its authored listeners, the pointer away.
  UIButtonExtension(const UIButtonExtension& other);
  std::unique_ptr<engine::Component> Clone() const override;

  // The label: the text of the child "Text", else of the first child; absent without one.
  std::optional<std::string> text() const;
  // Ignored without a label.
  void SetText(std::string value);

  bool isDown() const { return isPointerDown; }
  bool isEnter() const { return isPointerInside; }

  // Never null; null given counts as a new empty event.
  const std::shared_ptr<ButtonClickedEvent>& onClick() const { return m_OnClick; }
  void SetOnClick(std::shared_ptr<ButtonClickedEvent> event);
  const std::shared_ptr<ButtonClickedEvent>& onLongClick() const { return m_OnLongClick; }
  void SetOnLongClick(std::shared_ptr<ButtonClickedEvent> event);
  const std::shared_ptr<ButtonClickedEvent>& onDown() const { return m_OnDown; }
  void SetOnDown(std::shared_ptr<ButtonClickedEvent> event);
  const std::shared_ptr<ButtonClickedEvent>& onUp() const { return m_OnUp; }
  void SetOnUp(std::shared_ptr<ButtonClickedEvent> event);
  const std::shared_ptr<ButtonClickedEvent>& onEnter() const { return m_OnEnter; }
  void SetOnEnter(std::shared_ptr<ButtonClickedEvent> event);
  const std::shared_ptr<ButtonClickedEvent>& onExit() const { return m_OnExit; }
  void SetOnExit(std::shared_ptr<ButtonClickedEvent> event);

  void OnPointerClick(engine::PointerEventData& eventData) override;
  // Presses, then shows the pressed state for the fade duration of the colours.
  void OnSubmit(engine::SubmitEventData& eventData) override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
  void RemapReferences(const engine::CloneMap& map) override;

  // ---- static helpers ---------------------------------------------------------------------------

  // New roots of the scene with a rect transform of that size.
  static engine::GameObject* CreateUIElementRoot(const std::string& name, engine::Vector2 size);
  static engine::GameObject* CreateUIElementRoot(const std::string& name, float w, float h);
  static engine::GameObject* CreateUIObject(const std::string& name, engine::GameObject* parent);
  // Middle-centred grey text stretched over its parent.
  static engine::GameObject* CreateUIText(const std::string& name, const std::string& text,
                                          engine::GameObject* parent);
  static void SetDefaultTextValues(engine::Text* lbl);
  // Local placement kept; child and its descendants take the parent's layer. Nothing without
  // a parent.
  static void SetParentAndAlign(engine::GameObject* child, engine::GameObject* parent);
  static void SetLayerRecursively(engine::GameObject* go, int layer);
  // "Canvas" on the UI layer; the canvas also scales to its reference resolution, and its
  // graphics are what the event system casts rays at.
  static engine::GameObject* CreateNewUI();
  // The first object of type T named `name`, loaded (templates, assets) or in the scene, active
  // or not; nullptr when there is none. T is a GameObject, a component (named after its object)
  // or an asset.
  template <class T>
  static T* findRes(const std::string& name);
  // Always nullptr: controls find their canvas through their parents.
  static engine::GameObject* GetOrCreateCanvasGameObject();
  // Does nothing: the frame loop owns the one event system.
  static void CreateEventSystem(bool select, engine::GameObject* parent);

  // Seconds the pointer stays down before a long click; not negative.
  float onLongWaitTime = 1.5f;
  // Repeat the long click every onLongWaitTime while held.
  bool onLongContinue = false;
  // Sound played on a click; empty plays nothing.
  std::string clickAuidoName;

 protected:
  void OnDisable() override;

 private:
  bool IsActive() const;
  engine::Text* Label() const;
  void Press();
  void Down();
  void Up();
  void Enter();
  void Exit();
  void LongClick();
  engine::Routine LongPress();
  engine::Routine ShowSubmitted();
  template <class T>
  static const std::string& NameOf(const T& object);

  std::shared_ptr<ButtonClickedEvent> m_OnClick = std::make_shared<ButtonClickedEvent>();
  std::shared_ptr<ButtonClickedEvent> m_OnLongClick = std::make_shared<ButtonClickedEvent>();
  std::shared_ptr<ButtonClickedEvent> m_OnDown = std::make_shared<ButtonClickedEvent>();
  std::shared_ptr<ButtonClickedEvent> m_OnUp = std::make_shared<ButtonClickedEvent>();
  std::shared_ptr<ButtonClickedEvent> m_OnEnter = std::make_shared<ButtonClickedEvent>();
  std::shared_ptr<ButtonClickedEvent> m_OnExit = std::make_shared<ButtonClickedEvent>();
  // Own copies of the pointer state, cleared when disabled; they hide the selectable's
  // accessors of the same names, read them through isDown and isEnter.
  bool isPointerDown = false;
  bool isPointerInside = false;
  // Scaled time of the press or of the last long click.
  float downTime = 0;
};

// ---- findRes ------------------------------------------------------------------------------------

template <class T>
T* UIButtonExtension::findRes(const std::string& name) {
  // Every live object takes part in this search, the scene's active ones among them, so they
  // need no second search.
  for (T* found : engine::Object::FindObjectsOfTypeAll<T>()) {
    if (NameOf(*found) == name) return found;
  }
  return nullptr;
}

template <class T>
const std::string& UIButtonExtension::NameOf(const T& object) {
  if constexpr (std::is_base_of_v<engine::GameObject, T>) {
    return object.name();
  } else if constexpr (std::is_base_of_v<engine::Component, T>) {
    return object.gameObject().name();
  } else {
    static_assert(std::is_base_of_v<engine::Asset, T>, "findRes finds objects, components, assets");
    return object.name();
  }
}

// ---- prefab reader ------------------------------------------------------------------------------

// Registers "UIButtonExtension" with the ComponentRegistry. Call at start-up, after the UI
// toolkit's readers and before the first template is read. Fields (all optional): the
// selectable's (interactable true, transition, colors, targetGraphic), onLongWaitTime 1.5,
// onLongContinue false, clickAuidoName "", and listeners m_OnClick, m_OnLongClick, m_OnDown,
// m_OnUp, m_OnEnter, m_OnExit.
void RegisterUIButtonExtensionReader();
