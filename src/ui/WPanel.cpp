/*
 * Runs showing and hiding as two phases with a timed end. Each phase switches input off, schedules
 * its end call and plays its tweens; without tweens, or with m_OnStartShowTween_ false, it calls
 * the end at once. The end call gives input back and then runs OnShow or OnHide, the hooks where
 * subclasses add their own behaviour.
 */
#include "ui/WPanel.h"

#include <algorithm>
#include <utility>

#include "engine/scene/clone_map.h"
#include "engine/tween/tweens.h"
#include "ui/WindowRoot.h"

// Measured times, the parameter and the hiding and input flags start at their defaults, so a copy
// made in mid-tween does not believe it holds the input switch.
WPanel::WPanel(const WPanel& other)
    : WObject(other),
      m_ShowTweens(other.m_ShowTweens),
      m_HideTweens(other.m_HideTweens),
      isTopWindow(other.isTopWindow),
      m_PlayTweenStopEvent(other.m_PlayTweenStopEvent),
      m_OnStartShowTween_(other.m_OnStartShowTween_) {}

void WPanel::Show(std::any param) {
  // Stored before showing so that OnShow can read it. A plain Show() leaves the previous value in
  // place, which PopWindow relies on.
  m_Param_ = std::move(param);
  Show();
}

void WPanel::Show() {
  TweenStartShow();
}

engine::GameObject* WPanel::GetGameObject() {
  return &cachedGameObject();
}

void WPanel::ToBack() {
  Hide();
}

void WPanel::TweenStartShow() {
  if (isTopWindow) MoveUnderWindowTop();
  // Must precede ScheduleEnd: the first activation runs Init, which measures
  // m_MaxShowTimeTweener_. Otherwise the first show would be scheduled with 0 seconds.
  SetActive(true);
  if (m_OnStartShowTween_ && !m_ShowTweens.empty()) {
    StopEventing();
    ScheduleEnd(m_MaxShowTimeTweener_, &WPanel::TweenEndShow);
    PlayTweeners(m_ShowTweens);
    return;
  }
  TweenEndShow();
}

void WPanel::OnShow() {}

void WPanel::TweenEndShow() {
  ReleaseEventing();
  OnShow();
}

void WPanel::Hide() {
  m_Hiding_ = true;
  if (m_OnStartShowTween_ && !m_HideTweens.empty()) {
    StopEventing();
    ScheduleEnd(m_MaxHideTimeTweener_, &WPanel::TweenEndHide);
    PlayTweeners(m_HideTweens);
    return;
  }
  TweenEndHide();
}

void WPanel::TweenEndHide() {
  // Input and the hiding flag are settled before OnHide, because that hook may deactivate the
  // window or ask for its destruction.
  ReleaseEventing();
  m_Hiding_ = false;
  OnHide();
}

void WPanel::OnHide() {
  SetActive(false);
}

void WPanel::PlayTweeners(const std::vector<engine::Ref<engine::TweenSet>>& tweeners) {
  // Copied: a set's Play may run code that changes the panel's arrays.
  const std::vector<engine::Ref<engine::TweenSet>> sets = tweeners;
  for (const engine::Ref<engine::TweenSet>& set : sets) {
    if (engine::TweenSet* live = set.get()) live->Play();
  }
}

// The sets are started together, so the phase lasts as long as the slowest: 0.2 and 0.5 seconds
// give 0.5, not 0.7. A handle whose set is gone counts as 0.
float WPanel::GetMaxTweenTime(const std::vector<engine::Ref<engine::TweenSet>>& sets) {
  float longest = 0;
  for (const engine::Ref<engine::TweenSet>& set : sets)
    longest = std::max(longest, GetMaxTweenTime(set.get()));
  return longest;
}

float WPanel::GetMaxTweenTime(const engine::TweenSet* set) {
  return set ? set->LongestTime() : 0;
}

std::unique_ptr<engine::Component> WPanel::Clone() const {
  return std::make_unique<WPanel>(*this);
}

// A copied panel still refers to the tween sets of its source; without this step it would play the
// source's tweens instead of its own.
void WPanel::RemapReferences(const engine::CloneMap& map) {
  for (engine::Ref<engine::TweenSet>& set : m_ShowTweens) set = map.Remap(set);
  for (engine::Ref<engine::TweenSet>& set : m_HideTweens) set = map.Remap(set);
}

void WPanel::Init() {
  // Measured once, so changing the tween arrays after Init does not change the delay of the end
  // calls.
  m_MaxShowTimeTweener_ = GetMaxTweenTime(m_ShowTweens);
  m_MaxHideTimeTweener_ = GetMaxTweenTime(m_HideTweens);
  WObject::Init();
}

void WPanel::OnDestroy() {
  // Its pending end call dies with the object, so input would otherwise stay off for good.
  ReleaseEventing();
  WObject::OnDestroy();
}

void WPanel::MoveUnderWindowTop() {
  WindowRoot* root = WindowRoot::s_Current;
  engine::Transform* top = root ? root->windowTop.get() : nullptr;
  if (top) cachedTransform().SetParent(top, true);
}

void WPanel::StopEventing() {
  if (!m_PlayTweenStopEvent) return;
  WindowRoot::SetEventSystemEnabled(false);
  m_bStopEventing_ = true;
}

void WPanel::ReleaseEventing() {
  // Does nothing unless this panel switched input off, so the second of two overlapping end calls
  // cannot undo another panel's hold.
  if (!m_PlayTweenStopEvent || !m_bStopEventing_) return;
  m_bStopEventing_ = false;
  WindowRoot::SetEventSystemEnabled(true);
}

// Unscaled time lets the end call arrive, and input return, even while game time is paused.
void WPanel::ScheduleEnd(float seconds, EndCall end) {
  engine::Tweens::DelayedCall(cachedGameObject(), seconds, engine::TimeMode::Unscaled,
                              [panel = engine::Ref<WPanel>(this), end] {
                                if (WPanel* live = panel.get()) (live->*end)();
                              });
}
