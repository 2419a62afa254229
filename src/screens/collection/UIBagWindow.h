#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/BagDataSetting.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/widgets/list_view.h"
#include "ui/WWindow.h"

// One page dot: the big dot marks the page in view.
struct DotElem {
  engine::Ref<engine::GameObject> mDotElemRoot;
  engine::Ref<engine::GameObject> mDotSmall;
  engine::Ref<engine::GameObject> mDotBig;
};

// The bag: every item of the map, nine to a page, in a horizontal list that snaps page by page,
// with a dot per page and a details panel for the item tapped. Items of levels beyond the
// user's current one show greyed, locked and unnamed. The list and the dots are built on the
// first show, for the page count of that moment; every show picks the user's current item.
// Without bag data the window stays hidden.
class UIBagWindow : public WWindow {
 public:
  static constexpr std::int32_t kItemsPerPage = 9;

  UIBagWindow() = default;
  // Authored state only.
  UIBagWindow(const UIBagWindow& other);

  using WWindow::Show;
  void Show() override;
  // Fills the details panel; an id the bag does not hold leaves it unchanged.
  void OnItemClick(std::int32_t itemID);

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored. mDotPrefab is an inactive object of the window with children "dotSmall" and
  // "dotBig".
  engine::Ref<engine::ListView> mLoopListView;
  engine::Ref<engine::Transform> mDotsRootObj;
  engine::Ref<engine::GameObject> mDotPrefab;
  engine::Ref<engine::Image> itemImage;
  engine::Ref<engine::Text> itemName;
  engine::Ref<engine::Text> itemDes;

  std::vector<DotElem> mDotElemList;
  std::int32_t mItemCount = 0;
  std::int32_t mItemPerPage = 0;
  std::int32_t mPageCount = 1;
  // The bag index whose cell carries the selection mark: the item the details panel shows.
  std::int32_t mCurrentSelect = 0;

  // The list view's callbacks.
  engine::ListItem* OnGetItemByIndex(engine::ListView& listView, std::int32_t pageIndex);
  void OnSnapNearestChanged(engine::ListView& listView, engine::ListItem& item);
  void OnBeginDrag() {}
  void OnDraging() {}
  // Chooses the page to snap to from the release speed and where the nearest page stands.
  void OnEndDrag();
  // Tapping a dot has no effect.
  void OnDotClicked(std::int32_t) {}

 private:
  static std::int32_t GetDefaultIndex(const BagDataSetting& bagSetting);
  void InitScrowView();
  void InitDots();
  void UpdateAllDots();
  // The details of an empty bag.
  void ClearDetails();
};

// Registers "UIBagWindow" and "BagItem" with the ComponentRegistry. Fields, beside the window's
// and the panel's (see ReadWindowFields, ReadPanelFields), all object paths:
//   UIBagWindow  mLoopListView (ListView), mDotsRootObj, mDotPrefab, itemImage (Image),
//                itemName, itemDes (Text)
//   BagItem      mRootObj, whose children are the cells
void RegisterBagWindowReaders();
