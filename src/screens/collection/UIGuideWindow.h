#pragma once

#include <cstdint>
#include <memory>
#include <queue>

#include "config/GuideConfig.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/event_data.h"
#include "engine/ui/image.h"
#include "engine/ui/persistent_event.h"
#include "ui/UIButtonExtension.h"
#include "ui/WWindow.h"

// The first-use guide, shown with a guide chain key (std::int32_t) for its parameter. A step
// lifts a copy of a real control (found by tag, else by its path below the UI root) above a
// dimmed (forced step) or clear (free step) background, with the step's hint beside it; a tap
// on the copy runs the real control's click handlers. While a step shows, its real control is
// inactive.
//
// A step ends with a tap on the copy, or, for a free step, with a tap on the background; the
// chain's next step follows at once, above any window the tap opened, and after the last the
// guide leaves. A step whose control is missing or off screen is skipped with a warning, so no
// step ever blocks the screen with nothing to tap. A chain is played once per run: its steps are
// taken out of the guide table.
class UIGuideWindow : public WWindow {
 public:
  // Alpha (of 255) of the background behind a forced step.
  static constexpr float kForcedDimAlpha = 176.0f / 255.0f;

  UIGuideWindow() = default;
  // Authored state only.
  UIGuideWindow(const UIGuideWindow& other)
      : WWindow(other), bg(other.bg), targetParent(other.targetParent) {}

  using WWindow::Show;
  // Without steps left in the chain the window does not show.
  void Show() override;
  // Listens to the click event of the copy while a step shows.
  void OnClickTarget();
  void ToBack() override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored.
  engine::Ref<engine::Image> bg;
  engine::Ref<engine::Transform> targetParent;

  // The chain being shown, owned by the guide table; nullptr when there is none.
  std::queue<GuideInfo>* guidequeue = nullptr;
  // The real control of the current step and its copy under targetParent; empty between steps.
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Transform> tmpTarget;
  // The click event of the real control's button; nullptr when it has none.
  std::shared_ptr<ButtonClickedEvent> action;

 protected:
  // A guide destroyed in the middle of a step gives its control back.
  void OnDestroy() override;

 private:
  // False when no step of the chain is left to show.
  bool ShowNext();
  bool ShowStep(const GuideInfo& step);
  void EndStep();
  // Gives the real control back; the copy is hidden when hideCopy.
  void ReleaseStep(bool hideCopy);
  void ClearLeftovers();
  engine::Transform* FindTarget(const std::string& targetname) const;
  void FindAction(const engine::Transform& found);
  void SetBackground(bool forced);
  void ShowHint(const GuideInfo& step);
  void MakeCopyTappable(engine::GameObject& copy);
  // Leaves when shown; a window that never showed has nothing to hide.
  void Leave();

  // The event the copy's buttons share and the guide's listener on it.
  std::shared_ptr<ButtonClickedEvent> copyClick_;
  engine::ListenerId clickListener_;
};

// Registers "UIGuideWindow" (fields, beside the window's: bg, a path to an Image; targetParent,
// a path) and its action OnClickTarget.
void RegisterGuideWindowReaders();
