#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/text.h"
#include "engine/widgets/skeleton_view.h"
#include "ui/WWindow.h"

// The award animation of a wearable item, with the level number (std::int32_t) for its
// parameter: the guide character plays "houzi", then the level's talk line shows in the speech
// bubble (the parent of `text`) with its voice, while the user's character stands dressed in
// the latest wearable item. Each show replaces the character; leaving the first level's
// animation leads into the guide and marks the main map's bBagGuide for the ability report.
class UIAwardAnimationWindow : public WWindow {
 public:
  inline static const std::string kGuideAnimation = "houzi";

  UIAwardAnimationWindow() = default;
  // Authored state only.
  UIAwardAnimationWindow(const UIAwardAnimationWindow& other);

  using WWindow::Show;
  void Show() override;
  void ToBack() override;

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored.
  engine::Ref<engine::Transform> animParent;
  engine::Ref<engine::SkeletonView> yunAnim;
  engine::Ref<engine::Text> text;

  // The character of the last show; empty when its template was missing.
  engine::Ref<engine::GameObject> anim;
  std::int32_t taskID = -1;

 private:
  // When "houzi" completes.
  void Talk();
  void ShowBubble(bool shown);
  void ShowCharacter();
};

// Registers "UIAwardAnimationWindow" with the ComponentRegistry. Fields, beside the window's (see
// ReadWindowFields), all object paths: animParent, yunAnim (SkeletonView), text (Text).
void RegisterAwardAnimationWindowReaders();
