#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/WWindow.h"

// One award slot of the award list. A slot named "rare" takes wearable items and carries the
// mark "xiyou"; every other slot takes ordinary items.
struct AwardItem {
  engine::Ref<engine::GameObject> rootObj;
  engine::Ref<engine::GameObject> Anim;
  engine::Ref<engine::Image> itemIcon;
  engine::Ref<engine::Text> itemName;
  // Empty for a slot of ordinary items.
  engine::Ref<engine::GameObject> rare;
};

// The items a level awarded, shown after its reading, with the level number as text (or as a
// std::int32_t) for its parameter. Confirming a wearable award goes on to the award animation.
// Created on first use and kept; every show rebuilds the list from the bag data.
class UIGetAwardWindow : public WWindow {
 public:
  UIGetAwardWindow() = default;
  // Authored state only: the copy gathers its own slots in Init.
  UIGetAwardWindow(const UIGetAwardWindow& other);

  using WWindow::Show;
  // Without bag data the window stays hidden.
  void Show() override;
  void OnComfireClick();

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored.
  engine::Ref<engine::Transform> itemRoot;
  engine::Ref<engine::Text> btnName;

  // The children of itemRoot, in order, gathered by Init.
  std::vector<AwardItem> awardItems;
  // The last award shown is a wearable item.
  bool bHaveRate = false;
  std::int32_t taskID = 0;

 protected:
  void Init() override;

 private:
  // The first slot of the kind; nullptr when the window has none.
  AwardItem* SlotFor(bool wearable);
};

// Registers "UIGetAwardWindow" with the ComponentRegistry and the action
// UIGetAwardWindow.OnComfireClick with the ActionRegistry. Fields, beside the window's (see
// ReadWindowFields), both object paths: itemRoot, btnName (Text). Each child of itemRoot needs
// the children "Anim", "Item" (Image) and "Item/Name" (Text), and "xiyou" when it is named "rare".
void RegisterGetAwardWindowReaders();
