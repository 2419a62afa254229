/*
 * Ties a panel to the window manager. Show subscribes to broadcasts and Hide unsubscribes, while
 * ToBack and DestroySelf call back into UIManager to pop the stack or destroy the object.
 */
#include "ui/WWindow.h"

#include "ui/UIManager.h"

WWindow::WWindow(const WWindow& other)
    : WPanel(other),
      m_NeedBack(other.m_NeedBack),
      m_DestroyCondition(other.m_DestroyCondition),
      m_strAudio(other.m_strAudio),
      m_ClickToBack(other.m_ClickToBack) {}

void WWindow::Show() {
  m_BroadCastSubscriptions_.push_back(UIManager::Singleton()->WindowEvent.Add(
      [window = engine::Ref<WWindow>(this)](const std::string& param) {
        if (WWindow* live = window.get()) live->OnBroadCast(param);
      }));
  // Cancels a destruction requested by an earlier Hide, so a hide that is still running no longer
  // destroys the window when it ends.
  m_ImmediateDestroy_ = false;
  TweenStartShow();
}

void WWindow::Hide() {
  Unsubscribe();
  if (m_DestroyCondition != DestroyCondition::Dont) m_ImmediateDestroy_ = true;
  WPanel::Hide();
}

void WWindow::OnHide() {
  if (m_ImmediateDestroy_) DestroySelf();
  // Still valid after DestroySelf, since the object lives until the end of the frame; this keeps
  // it from being seen until then.
  SetActive(false);
}

void WWindow::ToBack() {
  // Hiding first lets an Immediate window without hide tweens leave the registry before PopWindow
  // picks the next one.
  Hide();
  if (m_NeedBack) UIManager::Singleton()->PopWindow();
}

void WWindow::OnBroadCast(const std::string&) {}

void WWindow::OnPointerClick(engine::PointerEventData& eventData) {
  if (m_ClickToBack && eventData.hitObject.get() == &cachedGameObject()) ToBack();
}

std::unique_ptr<engine::Component> WWindow::Clone() const {
  return std::make_unique<WWindow>(*this);
}

void WWindow::OnDestroy() {
  // Not DestroySelf: that finds the window by name, and by now a new instance of the same name
  // may have been registered.
  UIManager::Singleton()->ForgetWindow(*this);
  while (!m_BroadCastSubscriptions_.empty()) Unsubscribe();
  WPanel::OnDestroy();
}

void WWindow::DestroySelf() {
  UIManager::Singleton()->DestroyWindow(this);
}

void WWindow::Unsubscribe() {
  if (m_BroadCastSubscriptions_.empty()) return;
  UIManager::Singleton()->WindowEvent.Remove(m_BroadCastSubscriptions_.back());
  m_BroadCastSubscriptions_.pop_back();
}
