/*
 * Fills one page of the bag list from the bag record and passes taps on its cells to the window.
 * SetContent gathers the cells through Init if that has not happened yet, works out which items
 * belong to the page and gives each to FillCell. A tap updates the window's details and its
 * mCurrentSelect, from which pages filled later take their mark. SetContent, FillCell and
 * OnItemClick each fetch the record anew, so an index is checked against the current list before
 * it is used.
 */
#include "screens/collection/BagItem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/TextInfoConfig.h"
#include "data/BagDataSetting.h"
#include "data/DataManager.h"
#include "resources/RMaterial.h"
#include "resources/RTexture.h"
#include "screens/collection/UIBagWindow.h"
#include "ui/UIButtonExtension.h"
#include "util/StringUtils.h"

namespace {

using MessageData::UserBagDataJsonTypes::Data;

// A missing child or component gives an empty reference, so the users of these fields check before
// touching them.
template <class T>
engine::Ref<T> ComponentAt(const engine::Transform& cell, std::string_view path) {
  engine::Transform* found = cell.Find(path);
  return found ? found->gameObject().GetComponent<T>() : nullptr;
}

void SetShown(const engine::Ref<engine::Image>& mark, bool shown) {
  if (engine::Image* image = mark.get()) image->gameObject().SetActive(shown);
}

// The items of the bag record; nullptr without a record or a list.
const std::vector<MessageData::UserBagDataJsonTypes::Map>* BagItems(
    const std::shared_ptr<BagDataSetting>& setting) {
  if (!setting) return nullptr;
  const auto& data = setting->bagData()->data;
  return data && data->map ? &*data->map : nullptr;
}

bool ValidIndex(const std::vector<MessageData::UserBagDataJsonTypes::Map>& items,
                std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < items.size();
}

}  // namespace

void BagItem::Init() {
  engine::Transform& root = mRootObj->transform();
  for (int i = 0; i < root.childCount(); ++i) {
    engine::Transform& cell = *root.GetChild(i);
    ListItemElem elem;
    elem.mRootObj = &cell.gameObject();
    elem.mIcon = ComponentAt<engine::Image>(cell, "ItemBG/Item");
    elem.mSpIcon = ComponentAt<engine::Image>(cell, "ItemBG/Item/ItemSp");
    elem.mSelect = ComponentAt<engine::Image>(cell, "ItemBG/Item/Select");
    elem.mName = ComponentAt<engine::Text>(cell, "ItemBG/Item/Name");
    elem.mLock = ComponentAt<engine::Image>(cell, "ItemBG/Item/Lock");
    if (auto* button = cell.gameObject().GetComponent<UIButtonExtension>()) {
      button->onClick()->RemoveAllListeners();
      // The listener keeps a position instead of a reference into mElemItemList, because a later
      // push_back may move the elements. Taken before this cell is added, the size is exactly the
      // cell's own position.
      engine::Ref<BagItem> self(this);
      const std::size_t at = mElemItemList.size();
      button->onClick()->AddListener([self, at] {
        if (BagItem* page = self.get()) page->OnItemClick(page->mElemItemList[at]);
      });
    }
    mElemItemList.push_back(elem);
  }
  Content::Init();
}

void BagItem::SetContent(const std::vector<std::any>& param) {
  // The cells must be gathered before filling, and content may arrive before the page has started.
  if (!IsStart()) Init();
  if (!BagItems(DataManager::Singleton()->GetData<BagDataSetting>())) return;
  bagWindow = std::any_cast<UIBagWindow*>(param.at(0));
  const auto page = std::any_cast<std::int32_t>(param.at(1));
  const auto count = std::any_cast<std::int32_t>(param.at(2));
  const auto selected = std::any_cast<std::int32_t>(param.at(3));
  const auto cells = static_cast<std::int32_t>(mElemItemList.size());
  std::int32_t filled = 0;
  // With 9 cells, page 1 of a bag of 12 items fills cells 0 to 2 with items 9 to 11 and hides
  // cells 3 to 8. The offset uses the number of children, while the window counts pages by
  // kItemsPerPage; with fewer cells than that, the last items could fall on no page.
  for (; filled < cells && page * cells + filled < count; ++filled) {
    FillCell(mElemItemList[static_cast<std::size_t>(filled)], page * cells + filled, selected);
  }
  for (std::int32_t i = filled; i < cells; ++i)
    mElemItemList[static_cast<std::size_t>(i)].mRootObj->SetActive(false);
}

// A bag that changed since the window counted it leaves the cell's last picture and marks.
void BagItem::FillCell(ListItemElem& cell, std::int32_t index, std::int32_t selected) {
  std::shared_ptr<BagDataSetting> setting = DataManager::Singleton()->GetData<BagDataSetting>();
  cell.mRootObj->SetActive(true);
  cell.index = index;
  SetShown(cell.mSelect, index == selected);
  // The dereference relies on SetContent having returned early when there is no list.
  const auto& items = *BagItems(setting);
  if (!ValidIndex(items, index)) return;
  const auto& item = items[static_cast<std::size_t>(index)];
  SetShown(cell.mSpIcon, StringUtils::StringToInt(item.isWear) == 1);
  engine::Image* icon = cell.mIcon.get();
  // An item without an id asks for the empty name, which LoadSprite logs and answers with an empty
  // sprite.
  if (icon) icon->SetSprite(RTexture::Singleton()->LoadSprite(item.itemId.value_or("")));
  // A current value of 3 locks an item whose taskId is 4 but not one whose taskId is 3.
  const bool locked = StringUtils::StringToInt(setting->bagData()->data->userCurrent) <
                      StringUtils::StringToInt(item.taskId);
  SetShown(cell.mLock, locked);
  // The material is set in both cases, since a refilled cell may still carry the one of a locked
  // item.
  if (icon) icon->SetMaterial(locked ? RMaterial::Singleton()->Load("singlecolor") : nullptr);
  if (engine::Text* name = cell.mName.get()) {
    name->SetText(locked ? TextInfoConfig::Singleton()->GetText(TEXT_TYPE::TEXT_INFO_UNKNOW_0_TEXT)
                         : item.itemName.value_or(""));
  }
}

void BagItem::OnItemClick(const ListItemElem& elem) {
  const auto* items = BagItems(DataManager::Singleton()->GetData<BagDataSetting>());
  if (!items || !ValidIndex(*items, elem.index)) return;
  const std::int32_t index = elem.index;
  if (UIBagWindow* window = bagWindow.get()) {
    window->OnItemClick(StringUtils::StringToInt((*items)[static_cast<std::size_t>(index)].itemId));
    // Stored so that pages filled after this tap mark the same item; the loop below only reaches
    // the cells of this page.
    window->mCurrentSelect = index;
  }
  for (const ListItemElem& cell : mElemItemList) SetShown(cell.mSelect, cell.index == index);
}

std::unique_ptr<engine::Component> BagItem::Clone() const {
  return std::make_unique<BagItem>(*this);
}

void BagItem::RemapReferences(const engine::CloneMap& map) {
  Content::RemapReferences(map);
  // Without this the copy would gather and fill the cells of the page it was copied from.
  mRootObj = map.Remap(mRootObj);
}
