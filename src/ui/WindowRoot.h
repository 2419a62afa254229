#pragma once

#include <memory>

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/widgets/object_pool.h"
#include "ui/WObject.h"

// The component on the UI root object: publishes the current root, gives the window manager the
// parent of new windows, holds the top layer and the UI object pool, and owns the one global UI
// input switch, the object tagged "event" that carries the input event system.
class WindowRoot : public WObject {
 public:
  WindowRoot() = default;
  // Authored state only.
  WindowRoot(const WindowRoot& other) : WObject(other), windowTop(other.windowTop) {}

  // The current root, from its creation until its destruction; nullptr when there is none.
  inline static WindowRoot* s_Current = nullptr;

  // The rectangle of the root object, or of its nearest ancestor that has one; may be nullptr.
  engine::RectTransform* canvasRect();

  // Creates the UI object pool from "Prefabs/UI/UIPool/UIPool" under the root's parent, unless
  // there is one.
  void InitRoot();

  // Activates or deactivates the event system object, when there is one; the last call wins.
  static void SetEventSystemEnabled(bool bEnabled);
  // False without an event system object.
  static bool IsEventSystemEnabled();

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored: the top layer, where top windows, the dialog box and the toast live.
  engine::Ref<engine::Transform> windowTop;
  // Created by InitRoot; may be cleared (and its object destroyed) by whoever clears the client.
  engine::Ref<engine::ObjectPool> UIPool;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Gives up the vertical space of a screen notch, when the platform reports one.
  void IpxSetting();

  // Found when a root starts; dies with its object.
  inline static engine::Ref<engine::GameObject> m_sEventSystem_;
};
