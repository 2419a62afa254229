#pragma once

#include <any>
#include <memory>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/tween/tween_set.h"
#include "ui/WObject.h"

// A UI object that shows and hides itself through authored tween sets and keeps the parameter
// of its last show. While its tweens run it may hold the one global input switch off; only the
// panel that switched it off (m_bStopEventing_) switches it on again, when its show or hide
// ends, whichever end call comes first, or when it is destroyed before either.
//
// Show: Show(param) -> Show() -> TweenStartShow -> activation (Init on first use) -> tweens ->
// after the longest tween time TweenEndShow -> OnShow. Hide: Hide -> tweens -> TweenEndHide ->
// OnHide -> deactivation. Neither cancels the other's pending end call.
//
// A subclass that overrides Show() hides the Show(param) overload: it adds `using WPanel::Show;`.
class WPanel : public WObject {
 public:
  WPanel() = default;
  // Authored state only.
  WPanel(const WPanel& other);

  bool Hiding() const { return m_Hiding_; }

  // Keeps param (empty for none) in m_Param_, then shows.
  virtual void Show(std::any param);
  void Show() override;
  // Never nullptr: a component does not outlive its object.
  engine::GameObject* GetGameObject();

  virtual void ToBack();
  virtual void TweenStartShow();
  virtual void OnShow();
  virtual void TweenEndShow();
  void Hide() override;
  virtual void TweenEndHide();
  virtual void OnHide();

  // Starts every live tween set, in order.
  static void PlayTweeners(const std::vector<engine::Ref<engine::TweenSet>>& tweeners);
  // The longest end time over the sets' non-repeating groups; 0 for none.
  static float GetMaxTweenTime(const std::vector<engine::Ref<engine::TweenSet>>& sets);
  static float GetMaxTweenTime(const engine::TweenSet* set);

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored. The tween sets normally lie in the panel's own hierarchy.
  std::vector<engine::Ref<engine::TweenSet>> m_ShowTweens;
  std::vector<engine::Ref<engine::TweenSet>> m_HideTweens;
  bool isTopWindow = false;
  bool m_PlayTweenStopEvent = true;

 protected:
  void Init() override;
  void OnDestroy() override;

  float m_MaxShowTimeTweener_ = 0;
  float m_MaxHideTimeTweener_ = 0;
  // Gates both the show and the hide tweens; copied with the authored state.
  bool m_OnStartShowTween_ = true;
  bool m_Hiding_ = false;
  std::any m_Param_;
  bool m_bStopEventing_ = false;

 private:
  using EndCall = void (WPanel::*)();

  void MoveUnderWindowTop();
  void StopEventing();
  void ReleaseEventing();
  // Calls `end` (virtually) after `seconds` of unscaled time, unless the object is gone by then.
  void ScheduleEnd(float seconds, EndCall end);
};
