#pragma once

#include <memory>

#include "engine/scene/clone_map.h"
#include "engine/scene/object.h"
#include "engine/widgets/animator.h"
#include "ui/WObject.h"

// The intro that precedes the map at start-up: 0.8 s after its first frame its animator plays
// "mapanim", whose last event calls Hide. Nothing else ends it.
class UIMapAnimControl : public WObject {
 public:
  static constexpr double kStartDelaySeconds = 0.8;

  UIMapAnimControl() = default;
  // Authored state only.
  UIMapAnimControl(const UIMapAnimControl& other) : WObject(other), animator(other.animator) {}

  // Ends the intro: the map's entry movement starts (the fly-over on a first visit, the clouds
  // otherwise) and the intro's object is destroyed.
  void Hide() override;
  // The map's entry movement, as the end of the intro starts it.
  static void StartMapEntry();

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored; may be absent, then the intro stays until it is destroyed.
  engine::Ref<engine::Animator> animator;
  // The notch inset was applied.
  bool bInit = false;

 protected:
  void Start() override;
};
