#pragma once

#include <memory>

#include "config/TextType.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "ui/WWindow.h"

// The welcome of a first visit: four pages of the guide character's talk, one per tap, with a
// spoken welcome. The fourth tap brings the map's back button back and opens the guide's first
// chain.
class UIFirstTalkWindow : public WWindow {
 public:
  UIFirstTalkWindow() = default;
  // Authored state only.
  UIFirstTalkWindow(const UIFirstTalkWindow& other) : WWindow(other), text(other.text) {}

  using WWindow::Show;
  // Starts at the first page, also when shown again.
  void Show() override;
  // Bound in the resource to a tap on the talk.
  void OnItemClick();

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored.
  engine::Ref<engine::Text> text;
  // The page shown.
  TEXT_TYPE type = TEXT_TYPE::TEXT_INFO_GUIDE_0;

 private:
  void ShowPage();
  void EndTalk();
};

// Registers "UIFirstTalkWindow" (fields, beside the window's: text, a path to a Text) and its
// action OnItemClick.
void RegisterFirstTalkWindowReaders();
