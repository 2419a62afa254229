/*
 * Holds the intro animation back for a moment, plays it, and then hands control to the main map
 * window, whose bFirstEnter decides which entry movement follows.
 */
#include "screens/map/UIMapAnimControl.h"

#include "core/Global.h"
#include "core/Platform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "resources/RPrefab.h"
#include "screens/map/UIMainMapWindow.h"
#include "ui/UIManager.h"

void UIMapAnimControl::Start() {
  // bInit keeps a repeated Start from adding the inset again.
  if (!bInit && Platform::IsIpx()) {
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&cachedTransform())) {
      rect->SetSizeWithCurrentAnchors(engine::Axis::Vertical,
                                      rect->rect().height + Global::IPX_NOTCH_INSET);
    }
    bInit = true;
  }
  if (!animator) return;
  animator->SetEnabled(false);
  // The callback holds a Ref to the animator, so one destroyed during the delay is skipped. The
  // delay runs on scaled time and stretches when the game slows down.
  engine::Tweens::DelayedCall(cachedGameObject(), kStartDelaySeconds, engine::TimeMode::Scaled,
                              [animator = animator] {
                                if (engine::Animator* live = animator.get()) {
                                  live->SetEnabled(true);
                                  live->Play("mapanim");
                                }
                              });
}

void UIMapAnimControl::Hide() {
  SetActive(false);
  StartMapEntry();
  RPrefab::Singleton()->Destroy(&cachedGameObject());
}

void UIMapAnimControl::StartMapEntry() {
  auto* window =
      UIManager::Singleton()->GetWindow<UIMainMapWindow>(UIWindowType::UI_MAIN_MAP_WINDOW, true);
  if (!window) return;
  // On a first visit ShowYunAnim must wait, since StepMapMove calls it when the fly-over arrives.
  if (window->FirstEnter()) {
    window->DoFirstEnter();
  } else {
    window->ShowYunAnim();
  }
}

std::unique_ptr<engine::Component> UIMapAnimControl::Clone() const {
  return std::make_unique<UIMapAnimControl>(*this);
}

void UIMapAnimControl::RemapReferences(const engine::CloneMap& map) {
  WObject::RemapReferences(map);
  animator = map.Remap(animator);
}
