/*
 * Switches input off in Show and on again in Hide, so the two must be called in pairs; without a
 * root or top layer the loader keeps its present parent.
 */
#include "screens/map/UINetLoaderWindow.h"

#include "ui/WindowRoot.h"

void UINetLoaderWindow::Show() {
  WindowRoot::SetEventSystemEnabled(false);
  WindowRoot* root = WindowRoot::s_Current;
  if (engine::Transform* top = root ? root->windowTop.get() : nullptr)
    cachedTransform().SetParent(top, false);
  WWindow::Show();
}

void UINetLoaderWindow::Hide() {
  WindowRoot::SetEventSystemEnabled(true);
  WWindow::Hide();
}

std::unique_ptr<engine::Component> UINetLoaderWindow::Clone() const {
  return std::make_unique<UINetLoaderWindow>(*this);
}
