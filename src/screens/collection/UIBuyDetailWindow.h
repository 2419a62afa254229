#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/text.h"
#include "engine/widgets/list_view.h"
#include "ui/UIButtonExtension.h"
#include "ui/WWindow.h"

// One tab of the course page: any part may be absent when the tab's object lacks it.
struct SelectItem {
  engine::Ref<UIButtonExtension> btn;
  engine::Ref<engine::Image> bg;
  // The underline of the selected tab.
  engine::Ref<engine::Image> line;
  engine::Ref<engine::Text> text;
  // On `text`.
  engine::Ref<engine::Outline> outline;
};

// The page of the course that unlocks the locked part of the map: a scrolling list of a title
// block with the price, a tab row (introduction, course list) and the selected tab's blocks,
// a copy of the tab row that sticks to the top once the row scrolls above it, and a buy button
// that hands the purchase to the host. Leaving it shows the main map. The selected tab survives
// between showings; the list is built on the first showing and only recounted later.
class UIBuyDetailWindow : public WWindow {
 public:
  UIBuyDetailWindow() = default;
  // Authored state only: the copy finds its tabs and blocks afresh.
  UIBuyDetailWindow(const UIBuyDetailWindow& other);

  using WWindow::Show;
  void Show() override;
  void ToBack() override;
  void OnBroadCast(const std::string& param) override;
  void OnBuyClick();

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored ("selectColor" and "unSelectColor" as [r, g, b, a] in [0, 1]). The sticky header
  // lies outside the list.
  engine::Ref<engine::ListView> mIntroduction;
  engine::Ref<engine::GameObject> mStickeyHeadItem;
  engine::Ref<engine::Text> moneyTextBtn;
  engine::Color32 selectColor{178, 110, 42, 255};
  engine::Color32 unSelectColor{255, 255, 255, 255};

  // Found in the title block when the list first builds it.
  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::Image> bgImage;
  // The tabs of the sticky header, filled by Init.
  SelectItem jianjie;
  SelectItem kecheng;
  // The tabs of the list's tab row, filled when the list first builds the row.
  std::optional<SelectItem> jianjie1;
  std::optional<SelectItem> kecheng1;
  // The header has been enlarged for a notch, once per window object.
  bool bSetIpx = false;
  bool bShowIntro = true;

 protected:
  void Init() override;

 private:
  void OnIntroductionClick();
  void OnBookClick();
  void ShowIntro();
  void ShowBook();
  void ShowPage(int count);
  void SelectTip(bool bIntro);
  void RefreshList(int count);
  engine::ListItem* OnGetItemByIndex(engine::ListView& listView, int index);
  void OnScrollContentPosChanged(engine::Vector2 pos);
  void UpdateStickeyHeadPos();
  void ShowStickeyHead();
  void HideStickeyHead();
  // The tab under `root` at `path`, its click bound to `onClick`.
  SelectItem TabAt(engine::Transform& root, const std::string& path,
                   void (UIBuyDetailWindow::*onClick)());
};

// Registers "UIBuyDetailWindow" with the ComponentRegistry and the action
// UIBuyDetailWindow.OnBuyClick with the ActionRegistry. Call at start-up, after the UI and
// widget readers and before the first template is read. Fields, beside the window's (see
// ReadWindowFields), all object paths: mIntroduction (ListView), mStickeyHeadItem (object),
// moneyTextBtn (Text).
void RegisterBuyDetailWindowReaders();
