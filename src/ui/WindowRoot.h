#pragma once

#include <memory>

#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"

// The component on the UI root object. Owns the one global UI input switch: the object tagged
// "event" that carries the input event system.
class WindowRoot : public engine::Behaviour {
 public:
  // The current root; absent until a root ran its first frame.
  inline static WindowRoot* s_Current = nullptr;

  // Activates or deactivates the event system object; the last call wins.
  void SetEventSystemEnabled(bool bEnabled);
  bool IsEventSystemEnabled() const;

  std::unique_ptr<engine::Component> Clone() const override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  inline static engine::Ref<engine::GameObject> m_sEventSystem_;
};
