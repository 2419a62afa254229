/*
 * Presents one level before reading and acts on its single button. Init collects the item and book
 * slots once; each Show then looks up the level's record, decides the lock and refills those
 * slots. That order matters: the fill methods read map, and the items are also drawn according to
 * bLock. OnBeginClick later relies on the same bLock, bMapLock and taskID to choose between the
 * purchase window, the start of reading and a toast.
 */
#include "screens/map/UIBeginReadWindow.h"

// Sections: slots · show · begin · copies · readers.

#include <any>
#include <cstddef>
#include <string>
#include <string_view>

#include "audio/AudioManager.h"
#include "config/TextInfoConfig.h"
#include "core/Global.h"
#include "core/Platform.h"
#include "data/DataManager.h"
#include "data/MapDataSetting.h"
#include "engine/platform/exceptions.h"
#include "engine/resources/component_registry.h"
#include "engine/ui/action_registry.h"
#include "resources/RMaterial.h"
#include "resources/RTexture.h"
#include "ui/Toast.h"
#include "ui/UIComponentReaders.h"
#include "ui/UIManager.h"
#include "util/StringUtils.h"

namespace {

using MessageData::MapDataJsonTypes::Book;
using MessageData::MapDataJsonTypes::Data;
using MessageData::MapDataJsonTypes::Item;

// ---- slots --------------------------------------------------------------------------------------

template <class T>
T& ChildComponent(const engine::Transform& slot, std::string_view child) {
  // A missing child and a child without the component end in the same exception, which names both
  // the slot and the child so the faulty template can be found.
  engine::Transform* found = slot.Find(child);
  T* component = found ? found->gameObject().GetComponent<T>() : nullptr;
  if (!component) {
    throw engine::NullReferenceException("the slot " + slot.gameObject().name() + " has no " +
                                         std::string(child));
  }
  return *component;
}

// All three children are required, so an incomplete slot throws while Init gathers the slots and
// not later during a show.
ReadItem ItemSlotOf(engine::Transform& slot) {
  return ReadItem{&slot, &ChildComponent<engine::Image>(slot, "item"),
                  &ChildComponent<engine::Image>(slot, "xiyou"),
                  &ChildComponent<engine::Text>(slot, "Text")};
}

// Unlike the item slots, a book slot is checked for its component when it is filled, since Init
// stores just its transform.
BookItem& BookOf(const engine::Transform& slot) {
  auto* book = slot.gameObject().GetComponent<BookItem>();
  if (!book) throw engine::NullReferenceException("the book slot has no BookItem");
  return *book;
}

std::string DisplayText(TEXT_TYPE key) {
  return TextInfoConfig::Singleton()->GetText(key);
}

// A locked level shows its items as silhouettes without their names.
void ShowItem(const ReadItem& slot, const Item& item, bool locked) {
  slot.rootObj->gameObject().SetActive(true);
  // The mark is switched both ways, because the slot may still carry the state of the level shown
  // before.
  slot.image1->gameObject().SetActive(StringUtils::StringToInt(item.isWear) == 1);
  slot.image->SetSprite(RTexture::Singleton()->LoadSprite(item.itemId.value_or("")));
  if (locked) {
    slot.image->SetMaterial(RMaterial::Singleton()->Load("singlecolor"));
    slot.text->SetText(DisplayText(TEXT_TYPE::TEXT_INFO_UNKNOW_0_TEXT));
  } else {
    // Slots are reused from show to show, so the silhouette material of an earlier locked level
    // has to be taken off again.
    slot.image->SetMaterial(nullptr);
    slot.text->SetText(item.itemName.value_or(""));
  }
}

// The reply's data, or no data at all: every field then reads as absent.
const Data& DataOf(const MapDataSetting& setting) {
  // Static, so the returned reference stays valid after the call. In the other case the reference
  // points into the reply held by the setting, and callers must keep that setting alive while they
  // use it.
  static const Data kNoData;
  const auto& reply = setting.mapData();
  return reply->data ? *reply->data : kNoData;
}

}  // namespace

// The slots are appended in child order, and that order pairs them with the level's items and
// books by position.
void UIBeginReadWindow::Init() {
  for (int i = 0; i < itemRoot->childCount(); ++i)
    items.push_back(ItemSlotOf(*itemRoot->GetChild(i)));
  for (int i = 0; i < bookRoot->childCount(); ++i) books.emplace_back(bookRoot->GetChild(i));
  WWindow::Init();
}

// ---- show ---------------------------------------------------------------------------------------

// Shown first, so the texts are laid out in an active window.
void UIBeginReadWindow::Show() {
  WWindow::Show();
  // The cast needs exactly std::int32_t; a level passed as another type, even another integer
  // type, throws std::bad_any_cast.
  taskID = std::any_cast<std::int32_t>(m_Param_);
  std::shared_ptr<MapDataSetting> setting = DataManager::Singleton()->GetData<MapDataSetting>();
  if (!setting) return;
  map = setting->GetLevelData(taskID);
  mTittle->SetText(
      StringUtils::FormatString(DisplayText(TEXT_TYPE::TEXT_INFO_DAY_TEXT), {std::any(taskID)}));
  mDes->SetText(LineFittedText(*mDes, map ? map->taskInfo.value_or("") : ""));
  // Has to run before FillItems, which passes bLock on to each item.
  DecideLock(DataOf(*setting));
  FillItems();
  FillBooks();
}

// Two separate reasons lock a level. With userPosition 3, level 5 is locked because it lies ahead.
// With userPosition 5 and mapLock 1, level 5 is locked by the map, while level 1 stays open under
// the same map lock.
void UIBeginReadWindow::DecideLock(const Data& data) {
  const bool locked = StringUtils::StringToInt(data.userPosition) < taskID ||
                      (StringUtils::StringToInt(data.mapLock) == 1 && taskID > 1);
  TEXT_TYPE label = TEXT_TYPE::TEXT_INFO_BEGIN_READ_TEXT;
  if (locked) {
    bLock = true;
    // An absent lock counts as not "0", as the label below does.
    bMapLock = data.mapLock != "0";
    // For a level ahead of the user with mapLock "0", bLock is true but bMapLock is false, so the
    // button gets the plain locked label and its click ends in a toast.
    label = bMapLock ? TEXT_TYPE::TEXT_INFO_CLICK_UNLOCK_TEXT : TEXT_TYPE::TEXT_INFO_UNLOCK_TEXT;
  } else {
    bLock = false;
    bMapLock = false;
    mBeginBtn->SetEnabled(true);
  }
  mBtnText->SetText(DisplayText(label));
}

// A level without a record hides every slot.
void UIBeginReadWindow::FillItems() {
  static const std::vector<Item> kNoItems;
  const std::vector<Item>& levelItems = map && map->items ? *map->items : kNoItems;
  // The loop runs over the slots, not the items. With 3 slots, a level of 2 items hides the third
  // slot, and a level of 5 items shows its first three.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i < levelItems.size()) {
      ShowItem(items[i], levelItems[i], bLock);
    } else {
      items[i].rootObj->gameObject().SetActive(false);
    }
  }
}

void UIBeginReadWindow::FillBooks() {
  static const std::vector<Book> kNoBooks;
  const std::vector<Book>& levelBooks = map && map->books ? *map->books : kNoBooks;
  for (std::size_t i = 0; i < books.size(); ++i) {
    BookItem& book = BookOf(*books[i]);
    if (i < levelBooks.size()) {
      book.Show();
      // std::any remembers the exact type, so the cast fixes what the book has to ask for: a
      // WWindow*, not a UIBeginReadWindow*. The second value is a copy of the book record.
      book.SetContent({std::any(static_cast<WWindow*>(this)), std::any(levelBooks[i])});
    } else {
      book.Hide();
    }
  }
}

// ---- begin --------------------------------------------------------------------------------------

void UIBeginReadWindow::OnBeginClick() {
  ToBack();
  // Tested before bLock because DecideLock sets bMapLock only together with bLock; with the tests
  // swapped, a locked map would still need this branch inside the other.
  if (bMapLock) {
    UIManager& windows = *UIManager::Singleton();
    windows.ShowWindow("UIBuyDetailWindow");
    windows.HideWindow("UIMainMapWindow");
    return;
  }
  // An open level hands the category and level to the platform first and then stops the background
  // music.
  if (!bLock) {
    Platform::OnBeginRead(Platform::GetCategoryId(), taskID);
    AudioManager::Singleton()->Stop(Global::strBGMName, false);
    return;
  }
  // Only a level that is locked while bMapLock is false gets here. The data is fetched anew, and
  // without it the click just closes the window.
  std::shared_ptr<MapDataSetting> setting = DataManager::Singleton()->GetData<MapDataSetting>();
  if (setting) ShowLockToast(DataOf(*setting));
}

// The level lies beyond the user's position while the map itself is open.
void UIBeginReadWindow::ShowLockToast(const Data& data) const {
  // With currentLength 10, level 5 gets the first message, which takes no number. With
  // currentLength 4, level 5 gets the second, with 5 filled in.
  if (StringUtils::StringToInt(data.currentLength) >= taskID) {
    Toast::ShowWith(TEXT_TYPE::TEXT_INFO_UNLOCK_POP_1_TEXT);
  } else {
    Toast::ShowWith(TEXT_TYPE::TEXT_INFO_UNLOCK_POP_0_TEXT, std::vector<std::any>{taskID});
  }
}

// ---- copies -------------------------------------------------------------------------------------

UIBeginReadWindow::UIBeginReadWindow(const UIBeginReadWindow& other)
    : WWindow(other),
      mTittle(other.mTittle),
      mDes(other.mDes),
      mBeginBtn(other.mBeginBtn),
      mBtnText(other.mBtnText),
      itemRoot(other.itemRoot),
      bookRoot(other.bookRoot) {}

std::unique_ptr<engine::Component> UIBeginReadWindow::Clone() const {
  return std::make_unique<UIBeginReadWindow>(*this);
}

// The parameter hides the member map inside this method. The level record and the gathered slots
// need no remapping, as the copy constructor leaves them out.
void UIBeginReadWindow::RemapReferences(const engine::CloneMap& map) {
  WWindow::RemapReferences(map);
  mTittle = map.Remap(mTittle);
  mDes = map.Remap(mDes);
  mBeginBtn = map.Remap(mBeginBtn);
  mBtnText = map.Remap(mBtnText);
  itemRoot = map.Remap(itemRoot);
  bookRoot = map.Remap(bookRoot);
}

// ---- readers ------------------------------------------------------------------------------------

void RegisterBeginReadWindowReaders() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  registry.RegisterComponent<UIBeginReadWindow>(
      "UIBeginReadWindow", [](engine::AuthoredFields& fields) {
        auto window = std::make_unique<UIBeginReadWindow>();
        ReadWindowFields(*window, fields);
        fields.Reference<engine::Text>("mTittle", window->mTittle);
        fields.Reference<engine::Text>("mDes", window->mDes);
        fields.Reference<UIButtonExtension>("mBeginBtn", window->mBeginBtn);
        fields.Reference<engine::Text>("mBtnText", window->mBtnText);
        fields.Reference<engine::Transform>("itemRoot", window->itemRoot);
        fields.Reference<engine::Transform>("bookRoot", window->bookRoot);
        return window;
      });
  // BookItem is registered here too, because the book slots of this window depend on finding that
  // component.
  registry.RegisterComponent<BookItem>("BookItem", [](engine::AuthoredFields& fields) {
    auto book = std::make_unique<BookItem>();
    ReadPanelFields(*book, fields);
    fields.Reference<engine::RawImage>("image", book->image);
    fields.Reference<engine::Text>("text", book->text);
    return book;
  });
  engine::ActionRegistry::Instance().Register<UIBeginReadWindow>(
      "UIBeginReadWindow", "OnBeginClick",
      [](UIBeginReadWindow& window) { window.OnBeginClick(); });
}
