/*
 * Shows what a level has awarded and leads on to the award animation when the item is wearable.
 * Init turns each child of itemRoot into a slot; Show hides them all and then fills the ones
 * matched by the bag records of the level. Whether a slot has a rare mark decides which kind of
 * award it takes. Show leaves taskID and bHaveRate behind, and OnComfireClick uses them to choose
 * what follows.
 */
#include "screens/map/UIGetAwardWindow.h"

// Sections: slots · show · confirm · copies · readers.

#include <string>
#include <string_view>

#include "audio/AudioManager.h"
#include "config/TextInfoConfig.h"
#include "data/BagDataSetting.h"
#include "data/DataManager.h"
#include "engine/platform/exceptions.h"
#include "engine/resources/component_registry.h"
#include "engine/ui/action_registry.h"
#include "resources/RTexture.h"
#include "ui/UIComponentReaders.h"
#include "ui/UIManager.h"
#include "util/StringUtils.h"

namespace {

using MessageData::UserBagDataJsonTypes::Map;

// The object name in the template is what makes a slot the rare one, so renaming that child turns
// it into a common slot.
constexpr std::string_view kRareSlotName = "rare";

// ---- slots --------------------------------------------------------------------------------------

engine::GameObject& ChildOf(const engine::Transform& slot, std::string_view path) {
  // Throws rather than returning null, so callers can use the result directly.
  engine::Transform* found = slot.Find(path);
  if (!found) {
    throw engine::NullReferenceException("the award slot " + slot.gameObject().name() + " has no " +
                                         std::string(path));
  }
  return found->gameObject();
}

// ChildOf has already dealt with a missing child, so the failure here means that the child exists
// without the wanted component.
template <class T>
T& ChildComponent(const engine::Transform& slot, std::string_view path) {
  T* component = ChildOf(slot, path).GetComponent<T>();
  if (!component) {
    throw engine::NullReferenceException("the award slot " + slot.gameObject().name() + " has no " +
                                         std::string(path) + " to show on");
  }
  return *component;
}

AwardItem SlotOf(engine::Transform& slot) {
  AwardItem item;
  item.rootObj = &slot.gameObject();
  item.Anim = &ChildOf(slot, "Anim");
  item.itemIcon = &ChildComponent<engine::Image>(slot, "Item");
  // The name is a grandchild, reached by a path through "Item".
  item.itemName = &ChildComponent<engine::Text>(slot, "Item/Name");
  // Set for the rare slot alone; SlotFor relies on the reference being empty in the others.
  if (slot.gameObject().name() == kRareSlotName) item.rare = &ChildOf(slot, "xiyou");
  return item;
}

}  // namespace

void UIGetAwardWindow::Init() {
  for (int i = 0; i < itemRoot->childCount(); ++i)
    awardItems.push_back(SlotOf(*itemRoot->GetChild(i)));
  WWindow::Init();
}

// ---- show ---------------------------------------------------------------------------------------

void UIGetAwardWindow::Show() {
  taskID = StringUtils::StringToInt(StringUtils::ObjectToString(m_Param_));
  std::shared_ptr<BagDataSetting> setting = DataManager::Singleton()->GetData<BagDataSetting>();
  // Without bag data the method ends before WWindow::Show, with the slots and texts untouched.
  if (!setting) return;
  // Clears away the previous award first, since the loop below switches on just the slots it
  // fills.
  for (const AwardItem& slot : awardItems) slot.rootObj->SetActive(false);
  const auto& data = setting->bagData()->data;
  if (data && data->map) {
    for (const Map& award : *data->map) {
      // The bag lists awards of other levels too. If two records of this level are of the same
      // kind they share one slot, and the later one replaces the earlier.
      if (StringUtils::StringToInt(award.taskId) != taskID) continue;
      const bool wearable = StringUtils::StringToInt(award.isWear) == 1;
      AwardItem* slot = SlotFor(wearable);
      if (!slot) continue;
      // Set together with the button text, so the label and the click agree; with several matches
      // both follow the last one that found a slot.
      bHaveRate = wearable;
      btnName->SetText(TextInfoConfig::Singleton()->GetText(
          wearable ? TEXT_TYPE::TEXT_INFO_USE_ITEM_RATE : TEXT_TYPE::TEXT_INFO_USE_ITEM_COMMON));
      slot->rootObj->SetActive(true);
      slot->itemName->SetText(award.itemName.value_or(""));
      slot->itemIcon->SetSprite(RTexture::Singleton()->LoadSprite(award.itemId.value_or("")));
    }
  }
  WWindow::Show();
}

// A wearable award takes the first slot with a rare mark, any other award the first slot without
// one. Null means the template has no slot of that kind, and Show then skips the record.
AwardItem* UIGetAwardWindow::SlotFor(bool wearable) {
  for (AwardItem& slot : awardItems) {
    if (static_cast<bool>(slot.rare) == wearable) return &slot;
  }
  return nullptr;
}

// ---- confirm ------------------------------------------------------------------------------------

void UIGetAwardWindow::OnComfireClick() {
  ToBack();
  // A wearable award opens the animation with the same level number; a common one just closes. The
  // sound below plays in both cases.
  if (bHaveRate) UIManager::Singleton()->ShowWindow("UIAwardAnimationWindow", taskID);
  AudioManager::Singleton()->Play("getaward", false, 1.0f, false);
}

// ---- copies -------------------------------------------------------------------------------------

UIGetAwardWindow::UIGetAwardWindow(const UIGetAwardWindow& other)
    : WWindow(other), itemRoot(other.itemRoot), btnName(other.btnName) {}

// The clone carries the authored references but no slots, and builds its own list when its Init
// runs.
std::unique_ptr<engine::Component> UIGetAwardWindow::Clone() const {
  return std::make_unique<UIGetAwardWindow>(*this);
}

// After cloning, itemRoot must point into the new tree before Init runs, or the copy would gather
// the slots of the window it came from.
void UIGetAwardWindow::RemapReferences(const engine::CloneMap& map) {
  WWindow::RemapReferences(map);
  itemRoot = map.Remap(itemRoot);
  btnName = map.Remap(btnName);
}

// ---- readers ------------------------------------------------------------------------------------

void RegisterGetAwardWindowReaders() {
  engine::ComponentRegistry::Instance().RegisterComponent<UIGetAwardWindow>(
      "UIGetAwardWindow", [](engine::AuthoredFields& fields) {
        auto window = std::make_unique<UIGetAwardWindow>();
        ReadWindowFields(*window, fields);
        fields.Reference<engine::Transform>("itemRoot", window->itemRoot);
        fields.Reference<engine::Text>("btnName", window->btnName);
        return window;
      });
  // The action name keeps the spelling of the method, and a button's authored action has to use
  // the same one.
  engine::ActionRegistry::Instance().Register<UIGetAwardWindow>(
      "UIGetAwardWindow", "OnComfireClick",
      [](UIGetAwardWindow& window) { window.OnComfireClick(); });
}
