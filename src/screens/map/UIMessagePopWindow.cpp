/*
 * Shows a message with input off, then counts frame time in Update until the window hides itself
 * and input comes back.
 */
#include "screens/map/UIMessagePopWindow.h"

#include "engine/scene/clone_map.h"
#include "engine/time/time.h"
#include "ui/WindowRoot.h"
#include "util/StringUtils.h"

void UIMessagePopWindow::Show() {
  WWindow::Show();
  bHide = false;
  // Showing the window again while it is up restarts the full 1.2 seconds.
  starttime = 0;
  if (m_Param_.has_value()) {
    if (engine::Text* label = text.get()) label->SetText(StringUtils::ObjectToString(m_Param_));
  }
  WindowRoot::SetEventSystemEnabled(false);
}

void UIMessagePopWindow::Update() {
  // Once closed, later updates must not turn input on again, since another window may have turned
  // it off.
  if (bHide) return;
  starttime += engine::Time::unscaledDeltaTime();
  if (starttime < kShowSeconds) return;
  bHide = true;
  Hide();
  WindowRoot::SetEventSystemEnabled(true);
}

std::unique_ptr<engine::Component> UIMessagePopWindow::Clone() const {
  return std::make_unique<UIMessagePopWindow>(*this);
}

void UIMessagePopWindow::RemapReferences(const engine::CloneMap& map) {
  WWindow::RemapReferences(map);
  text = map.Remap(text);
}
