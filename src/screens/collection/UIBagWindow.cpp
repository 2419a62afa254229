/*
 * Runs the bag screen. Show counts items and pages from the bag record, then InitScrowView picks
 * the selection, builds or refreshes the list and fills the details panel. The list asks
 * OnGetItemByIndex for its pages, which hands the counts and mCurrentSelect to BagItem, and taps
 * come back from there through OnItemClick. The counts and the selection must therefore be set
 * before the list is built or refreshed. After a drag OnEndDrag chooses the page to snap to, and a
 * change of the nearest page updates the dots.
 */
#include "screens/collection/UIBagWindow.h"

// Sections: show · details · list · dots · snapping · copies · readers.

#include <any>
#include <cmath>
#include <string>

#include "config/TextInfoConfig.h"
#include "data/DataManager.h"
#include "engine/resources/component_registry.h"
#include "engine/ui/scroll_rect.h"
#include "resources/RMaterial.h"
#include "resources/RPrefab.h"
#include "resources/RTexture.h"
#include "screens/collection/BagItem.h"
#include "ui/UIButtonExtension.h"
#include "ui/UIComponentReaders.h"
#include "util/StringUtils.h"

namespace {

// A release slower than this snaps back to the nearest page; a faster one may turn the page.
constexpr float kPageTurnSpeed = 50;
// So that the list snaps whatever the release speed.
constexpr float kAlwaysSnapSpeed = 99999;
constexpr const char* kPageTemplate = "BagItem";

std::string DisplayText(TEXT_TYPE key) {
  return TextInfoConfig::Singleton()->GetText(key);
}

// With a current value of 5, an item whose taskId is 5 is open and one with 6 is locked.
// BagItem::FillCell makes the same comparison for the cells, so both must change together or the
// panel and the list will disagree.
bool Locked(const MessageData::UserBagDataJsonTypes::Data& data,
            const MessageData::UserBagDataJsonTypes::Map& item) {
  return StringUtils::StringToInt(data.userCurrent) < StringUtils::StringToInt(item.taskId);
}

}  // namespace

// ---- show ---------------------------------------------------------------------------------------

void UIBagWindow::Show() {
  std::shared_ptr<BagDataSetting> setting = DataManager::Singleton()->GetData<BagDataSetting>();
  if (!setting) return;
  const auto& data = setting->bagData()->data;
  mItemCount = data && data->map ? static_cast<std::int32_t>(data->map->size()) : 0;
  mItemPerPage = kItemsPerPage;
  // Rounds up: 18 items give (18 + 8) / 9 = 2 pages, 19 give 27 / 9 = 3, and an empty bag gives 8
  // / 9 = 0.
  mPageCount = (mItemCount + mItemPerPage - 1) / mItemPerPage;
  // Comes before the base class shows the window, so that the list and the details are already
  // filled.
  InitScrowView();
  WWindow::Show();
}

// Picks the first item whose taskId equals the user's current value, also when several share it.
// Without a match or a list the result is 0, which is no valid index for an empty bag, so the
// caller tests for that before using it.
std::int32_t UIBagWindow::GetDefaultIndex(const BagDataSetting& bagSetting) {
  const auto& data = bagSetting.bagData()->data;
  if (!data || !data->map) return 0;
  const std::int32_t current = StringUtils::StringToInt(data->userCurrent);
  for (std::size_t i = 0; i < data->map->size(); ++i) {
    if (StringUtils::StringToInt((*data->map)[i].taskId) == current)
      return static_cast<std::int32_t>(i);
  }
  return 0;
}

// ---- details ------------------------------------------------------------------------------------

void UIBagWindow::OnItemClick(std::int32_t itemID) {
  std::shared_ptr<BagDataSetting> setting = DataManager::Singleton()->GetData<BagDataSetting>();
  if (!setting) return;
  std::shared_ptr<const MessageData::UserBagDataJsonTypes::Map> item = setting->GetItem(itemID);
  if (!item) return;
  // ClearDetails may have hidden the image on an earlier show.
  itemImage->gameObject().SetActive(true);
  itemImage->SetSprite(RTexture::Singleton()->LoadSprite(std::to_string(itemID)));
  const std::string levelLine = StringUtils::FormatString(
      DisplayText(TEXT_TYPE::TEXT_INFO_LEVEL_TEXT), {std::any(item->taskId.value_or(""))});
  // Built ahead of the lock test because a locked item shows its condition too; only the text
  // after it differs.
  const std::string condition = DisplayText(TEXT_TYPE::TEXT_INFO_ITEM_GET_LEVEL) + levelLine +
                                "\n" + DisplayText(TEXT_TYPE::TEXT_INFO_ITEM_DES);
  if (Locked(*setting->bagData()->data, *item)) {
    itemImage->SetMaterial(RMaterial::Singleton()->Load("singlecolor1"));
    itemDes->SetText(condition + DisplayText(TEXT_TYPE::TEXT_INFO_UNKNOW_1_TEXT));
    itemName->SetText(DisplayText(TEXT_TYPE::TEXT_INFO_UNKNOW_0_TEXT));
  } else {
    itemDes->SetText(condition + item->itemNote.value_or(""));
    // The panel has one image for whichever item is tapped, so the material of a locked item shown
    // before must be taken off.
    itemImage->SetMaterial(nullptr);
    itemName->SetText(item->itemName.value_or(""));
  }
}

void UIBagWindow::ClearDetails() {
  itemImage->gameObject().SetActive(false);
  itemName->SetText("");
  itemDes->SetText("");
}

// ---- list ---------------------------------------------------------------------------------------

// The selection follows the item the details panel shows, also on pages already built.
void UIBagWindow::InitScrowView() {
  std::shared_ptr<BagDataSetting> setting = DataManager::Singleton()->GetData<BagDataSetting>();
  const std::int32_t index = setting ? GetDefaultIndex(*setting) : 0;
  // Set before the list is built or refreshed, since OnGetItemByIndex passes it to the pages as
  // the cell to mark.
  mCurrentSelect = index;
  engine::ListView& list = *mLoopListView;
  if (!list.initialised()) {
    engine::ListViewInitParams params = list.defaultInitParams();
    params.snapSpeedThreshold = kAlwaysSnapSpeed;
    engine::Ref<UIBagWindow> self(this);
    // The handlers hold a reference that turns empty when the window is gone, so a late call from
    // the list does nothing instead of using a dangling pointer.
    list.SetOnBeginDrag([self] {
      if (UIBagWindow* window = self.get()) window->OnBeginDrag();
    });
    list.SetOnDrag([self] {
      if (UIBagWindow* window = self.get()) window->OnDraging();
    });
    list.SetOnEndDrag([self] {
      if (UIBagWindow* window = self.get()) window->OnEndDrag();
    });
    list.SetOnSnapNearestChanged([self](engine::ListView& listView, engine::ListItem& item) {
      if (UIBagWindow* window = self.get()) window->OnSnapNearestChanged(listView, item);
    });
    list.Init(
        mPageCount,
        [self](engine::ListView& listView, int page) -> engine::ListItem* {
          UIBagWindow* window = self.get();
          return window ? window->OnGetItemByIndex(listView, page) : nullptr;
        },
        params);
    // The dots follow Init because UpdateAllDots asks the list for its nearest page. This branch
    // is the only caller of InitDots, which appends and would add a second row if run again.
    InitDots();
    UpdateAllDots();
  } else {
    list.RefreshAllShownItems();
  }
  if (!setting) return;
  const auto& data = setting->bagData()->data;
  // An empty bag has no item at index 0 to show and no page to move to.
  if (!data || !data->map || data->map->empty()) return ClearDetails();
  OnItemClick(StringUtils::StringToInt((*data->map)[static_cast<std::size_t>(index)].itemId));
  // Integer division finds the page of the selected item: index 13 gives 13 / 9 = 1, the second
  // page.
  list.MovePanelToItemIndex(index / kItemsPerPage, 0);
}

engine::ListItem* UIBagWindow::OnGetItemByIndex(engine::ListView& listView,
                                                std::int32_t pageIndex) {
  if (pageIndex < 0 || pageIndex >= mPageCount) return nullptr;
  engine::ListItem* item = listView.NewListViewItem(kPageTemplate);
  if (!item) return nullptr;
  auto* page = item->gameObject().GetComponent<BagItem>();
  // A template without a BagItem is still returned, as an unfilled page.
  if (!page) return item;
  // Order and exact types must match the casts in BagItem::SetContent: a window pointer, then
  // three std::int32_t. A value of another integer type would make std::any_cast throw.
  page->SetContent(
      {std::any(this), std::any(pageIndex), std::any(mItemCount), std::any(mCurrentSelect)});
  return item;
}

// ---- dots ---------------------------------------------------------------------------------------

void UIBagWindow::InitDots() {
  for (std::int32_t i = 0; i < mPageCount; ++i) {
    engine::GameObject* dot =
        RPrefab::Singleton()->Instantiate(mDotPrefab.get(), mDotsRootObj.get());
    // Stopping here, rather than skipping one dot, keeps each entry's position in mDotElemList
    // equal to its page number.
    if (!dot) return;
    // The copied object is authored inactive, so its copy has to be switched on.
    dot->SetActive(true);
    DotElem elem;
    elem.mDotElemRoot = dot;
    if (engine::Transform* small = dot->transform().Find("dotSmall"))
      elem.mDotSmall = &small->gameObject();
    if (engine::Transform* big = dot->transform().Find("dotBig")) elem.mDotBig = &big->gameObject();
    if (auto* button = dot->GetComponent<UIButtonExtension>()) {
      engine::Ref<UIBagWindow> self(this);
      button->onClick()->AddListener([self, i] {
        if (UIBagWindow* window = self.get()) window->OnDotClicked(i);
      });
    }
    mDotElemList.push_back(elem);
  }
}

void UIBagWindow::UpdateAllDots() {
  const int page = mLoopListView->currentSnapNearestItemIndex();
  // Without a nearest page that has a dot, the dots stay as they were.
  if (page < 0 || page >= mPageCount || page >= static_cast<int>(mDotElemList.size())) return;
  for (int i = 0; i < static_cast<int>(mDotElemList.size()); ++i) {
    const DotElem& dot = mDotElemList[static_cast<std::size_t>(i)];
    // With page 1 of three in view, dot 1 shows its big form and dots 0 and 2 their small one.
    // Each dot is set anew, so the page left behind needs no separate reset.
    if (engine::GameObject* big = dot.mDotBig.get()) big->SetActive(i == page);
    if (engine::GameObject* small = dot.mDotSmall.get()) small->SetActive(i != page);
  }
}

void UIBagWindow::OnSnapNearestChanged(engine::ListView&, engine::ListItem&) {
  UpdateAllDots();
}

// ---- snapping -----------------------------------------------------------------------------------

void UIBagWindow::OnEndDrag() {
  engine::ListView& list = *mLoopListView;
  const float speed = list.scrollRect() ? list.scrollRect()->velocity().x : 0;
  const int page = list.currentSnapNearestItemIndex();
  engine::ListItem* item = list.GetShownItemByIndex(page);
  // The nearest page has no shown item whose edge could be measured, so no snap target is kept.
  if (!item) return list.ClearSnapData();
  // A speed of 49 in either direction returns to the nearest page; from 50 on the direction
  // counts.
  if (std::fabs(speed) < kPageTurnSpeed) return list.SetSnapTargetItemIndex(page);
  // The page's left edge, 0 at the viewport's left edge.
  const float left = list.ItemCornersInViewport(*item)[1].x;
  int target = page;
  // A positive speed moves the list to the right, towards the previous page. With the left edge at
  // 40, a speed of 120 therefore turns from page 2 to page 1, while -120 brings page 2 back into
  // place.
  if (left > 0) {
    target = speed > 0 ? page - 1 : page;
  } else if (left < 0) {
    // The mirrored case: with the edge at -40, a speed of -120 goes on from page 2 to page 3, and
    // 120 returns to page 2. The speed can't be 0 here, as the threshold has already dealt with
    // slow releases.
    target = speed <= 0 ? page + 1 : page;
  } else {
    // The page stands exactly in place, so the direction alone decides and the page is turned
    // either way.
    target = speed > 0 ? page - 1 : page + 1;
  }
  list.SetSnapTargetItemIndex(target);
}

// ---- copies -------------------------------------------------------------------------------------

UIBagWindow::UIBagWindow(const UIBagWindow& other)
    : WWindow(other),
      mLoopListView(other.mLoopListView),
      mDotsRootObj(other.mDotsRootObj),
      mDotPrefab(other.mDotPrefab),
      itemImage(other.itemImage),
      itemName(other.itemName),
      itemDes(other.itemDes) {}

std::unique_ptr<engine::Component> UIBagWindow::Clone() const {
  // The copy starts with no dots and with default counts and selection; its own first show sets
  // them up.
  return std::make_unique<UIBagWindow>(*this);
}

void UIBagWindow::RemapReferences(const engine::CloneMap& map) {
  // The copied references still name the original's objects until they are remapped, and a field
  // left out would have the copy drive the original's list or panel. A new authored field needs a
  // line here, in the copy constructor and in the reader.
  WWindow::RemapReferences(map);
  mLoopListView = map.Remap(mLoopListView);
  mDotsRootObj = map.Remap(mDotsRootObj);
  mDotPrefab = map.Remap(mDotPrefab);
  itemImage = map.Remap(itemImage);
  itemName = map.Remap(itemName);
  itemDes = map.Remap(itemDes);
}

// ---- readers ------------------------------------------------------------------------------------

void RegisterBagWindowReaders() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  registry.RegisterComponent<UIBagWindow>("UIBagWindow", [](engine::AuthoredFields& fields) {
    auto window = std::make_unique<UIBagWindow>();
    ReadWindowFields(*window, fields);
    // The strings are the field names used in the authored data and have to stay in step with it.
    fields.Reference<engine::ListView>("mLoopListView", window->mLoopListView);
    fields.Reference<engine::Transform>("mDotsRootObj", window->mDotsRootObj);
    fields.Reference<engine::GameObject>("mDotPrefab", window->mDotPrefab);
    fields.Reference<engine::Image>("itemImage", window->itemImage);
    fields.Reference<engine::Text>("itemName", window->itemName);
    fields.Reference<engine::Text>("itemDes", window->itemDes);
    return window;
  });
  // Registered along with the window because OnGetItemByIndex looks for this component on each
  // page it creates.
  registry.RegisterComponent<BagItem>("BagItem", [](engine::AuthoredFields& fields) {
    auto page = std::make_unique<BagItem>();
    ReadPanelFields(*page, fields);
    fields.Reference<engine::GameObject>("mRootObj", page->mRootObj);
    return page;
  });
}
