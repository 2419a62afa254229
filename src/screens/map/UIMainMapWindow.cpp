/*
 * Runs the home map from its first appearance to the exit question. Show starts the music, builds
 * or refills the list and moves it to the user's level, or to the last item on a first visit. When
 * the intro ends, DoFirstEnter turns input off and LateUpdate scrolls the list until ShowYunAnim,
 * which otherwise is called directly, tells the subscribers to close their clouds. EndFirstEnter
 * then opens the first talk and clears bFirstEnter, the flag that steers both Show and the entry
 * movement.
 */
#include "screens/map/UIMainMapWindow.h"

// Sections: show · list items · entry movement · buttons · copies.

#include <any>
#include <optional>
#include <vector>

#include "audio/AudioManager.h"
#include "config/TextType.h"
#include "core/Global.h"
#include "core/Platform.h"
#include "data/DataManager.h"
#include "data/MapDataSetting.h"
#include "engine/platform/exceptions.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "net/BlockingRequest.h"
#include "net/MessageData.h"
#include "screens/map/MapEnumContent.h"
#include "screens/map/MapitemPanel.h"
#include "ui/DialogBox.h"
#include "ui/UIManager.h"
#include "ui/WindowRoot.h"
#include "util/StringUtils.h"

namespace {

constexpr float kMusicVolume = 0.8f;

// The reply's data, or none at all: every field then reads as absent.
const MessageData::MapDataJsonTypes::Data& DataOf(const MapDataSetting& setting) {
  // Static, so the reference handed back stays valid after the call. Callers test the setting for
  // null first; only the data inside the reply is tested here.
  static const MessageData::MapDataJsonTypes::Data kNoData;
  const auto& reply = setting.mapData();
  return reply->data ? *reply->data : kNoData;
}

// Gives nullptr when the component is missing: FillItem throws on that, while
// EndFirstEnterWhenNoCloudCloses counts such an item as having no clouds.
MapitemPanel* PanelOf(const engine::ListItem& item) {
  return item.gameObject().GetComponent<MapitemPanel>();
}

}  // namespace

// ---- show ---------------------------------------------------------------------------------------

void UIMainMapWindow::Init() {
  // The inset is added to the present height, so running this twice on one window would stretch
  // the list twice.
  if (Platform::IsIpx()) {
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&mLoopListView->transform())) {
      rect->SetSizeWithCurrentAnchors(engine::Axis::Vertical,
                                      rect->rect().height + Global::IPX_NOTCH_INSET);
    }
  }
  std::shared_ptr<MapDataSetting> setting = DataManager::Singleton()->GetData<MapDataSetting>();
  // Without a setting the visit counts as a later one, and the list opens at the user's level.
  bFirstEnter = setting && StringUtils::StringToInt(DataOf(*setting).isFirstVisitMap) == 1;
  WPanel::Init();
}

void UIMainMapWindow::Show() {
  AudioManager& audio = *AudioManager::Singleton();
  if (!audio.IsPlay(Global::strBGMName)) audio.Play(Global::strBGMName, true, kMusicVolume, true);
  // Set before the list is built or refilled, because FillItem passes it to each panel. A
  // parameter holding anything but a bool makes the cast throw std::bad_any_cast.
  bHideYunAnim = m_Param_.has_value() && std::any_cast<bool>(m_Param_);
  // Read before Init can change the answer: a list built in this call gets its items from the
  // factory, and only an older one needs the refill below.
  const bool listWasBuilt = mLoopListView->initialised();
  if (!listWasBuilt) {
    // The list keeps this factory, so it holds a Ref instead of a bare this and yields no item
    // once the window is gone.
    mLoopListView->Init(mMaxMapCount, [self = engine::Ref<UIMainMapWindow>(this)](
                                          engine::ListView& list, int index) {
      UIMainMapWindow* window = self.get();
      return window ? window->OnGetItemByIndex(list, index) : nullptr;
    });
  }
  std::shared_ptr<MapDataSetting> setting = DataManager::Singleton()->GetData<MapDataSetting>();
  // Without map data the base Show is not reached, although the music and the list are already set
  // up.
  if (!setting) return;
  const MessageData::MapDataJsonTypes::Data& data = DataOf(*setting);
  // Just the text "0" hides the lock; any other value shows it.
  if (lockObj) lockObj->SetActive(data.mapLock != "0");
  // The maps already shown keep their pictures but show the levels as they stand now.
  if (listWasBuilt) {
    for (engine::ListItem* item : mLoopListView->shownItems()) FillItem(*item, item->index());
  }
  WWindow::Show();
  if (bFirstEnter) {
    // Indices start at 0, so with 6 maps this is item 5, the far end from which the fly-over sets
    // out.
    mLoopListView->MovePanelToItemIndex(mMaxMapCount - 1, 0);
  } else {
    MoveToCurrentMap(StringUtils::StringToInt(data.userPosition));
  }
}

void UIMainMapWindow::MoveToCurrentMap(std::int32_t userPosition) {
  const auto [item, offset] = GetCurrentMapOffsize(userPosition);
  mLoopListView->MovePanelToItemIndex(static_cast<int>(item), offset);
}

// Each range of levels belongs to one item, and within a range the offset falls by 200 per level.
// Level 9 falls in the range up to 12, so it gives item 2 and 1200 - 200 * 3 = 600. The branches
// depend on their order, since each tests only its upper end.
std::pair<float, float> UIMainMapWindow::GetCurrentMapOffsize(std::int32_t currentLevel) {
  const float level = static_cast<float>(currentLevel);
  if (currentLevel == 1) return {0.0f, 0.0f};
  // Level 2 gives 1000 and level 7 gives 0.
  if (currentLevel <= 7) return {1.0f, 1000 - 200 * (level - 2)};
  // Level 8 gives 800 and level 12 gives 0; the constant subtracted differs per range because each
  // range starts at another level.
  if (currentLevel <= 12) return {2.0f, 1200 - 200 * (level - 6)};
  if (currentLevel <= 16) return {3.0f, 1200 - 200 * (level - 11)};
  if (currentLevel <= 22) return {4.0f, 1200 - 200 * (level - 16)};
  if (currentLevel <= 26) return {5.0f, 1200 - 200 * (level - 21)};
  return {6.0f, 1200 - 200 * (level - 26)};
}

void UIMainMapWindow::OnBroadCast(const std::string& param) {
  // Input is off during the fly-over, so Escape cannot raise the exit question in the middle of
  // it.
  if (param != "Escape" || !WindowRoot::IsEventSystemEnabled()) return;
  // With another window on top, Escape is not meant for the map.
  if (UIManager::Singleton()->GetCurrentHighestWindow() == UIWindowType::UI_MAIN_MAP_WINDOW)
    OnBackClientClick();
}

// ---- list items ---------------------------------------------------------------------------------

engine::ListItem* UIMainMapWindow::OnGetItemByIndex(engine::ListView& listView, int index) {
  if (index < 0 || index >= mMaxMapCount) return nullptr;
  // The last map has its own template: with 6 maps, index 5 takes the final one and 0 to 4 share
  // the other.
  const std::string& name = index + 1 == mMaxMapCount ? UIWindowType::UI_MAIN_MAP_ITEM_FINAL
                                                      : UIWindowType::UI_MAIN_MAP_ITEM;
  engine::ListItem* item = listView.NewListViewItem(name);
  if (!item) return nullptr;
  FillItem(*item, index);
  return item;
}

void UIMainMapWindow::FillItem(engine::ListItem& item, int index) {
  MapitemPanel* panel = PanelOf(item);
  if (!panel) {
    throw engine::NullReferenceException("the map item " + item.templateName() +
                                         " has no MapitemPanel");
  }
  // The panel reads these by position, index first. std::any keeps the exact type, so the index
  // must be read back as std::int32_t.
  panel->SetContent({std::any(static_cast<std::int32_t>(index)), std::any(bHideYunAnim)});
  // An item is filled again when the window is shown anew or the item is reused, but it is hosted
  // only once; hosting it on each fill would repeat its subscription.
  if (!item.initHandlerCalled()) {
    item.SetInitHandlerCalled(true);
    panel->Host(*this);
  }
}

// ---- entry movement -----------------------------------------------------------------------------

void UIMainMapWindow::DoFirstEnter() {
  if (!bFirstEnter) return;
  // From here on LateUpdate moves the list each frame, and input stays off until EndFirstEnter.
  bShowMapMove = true;
  WindowRoot::SetEventSystemEnabled(false);
  SetBack(false);
}

// The subscribers run while bHideYunAnim still has its old value; clearing it afterwards lets map
// items built later show without holding their clouds open.
void UIMainMapWindow::ShowYunAnim() {
  OnMoveEndAction.Invoke();
  bHideYunAnim = false;
  EndFirstEnterWhenNoCloudCloses();
}

void UIMainMapWindow::LateUpdate() {
  if (bShowMapMove) StepMapMove();
}

void UIMainMapWindow::StepMapMove() {
  engine::RectTransform* content = mLoopListView->content();
  engine::ScrollRect* scroll = mLoopListView->scrollRect();
  // The flag stays set, so the movement is tried again in the next frame.
  if (!content || !scroll) return;
  engine::Vector2 position = content->anchoredPosition();
  // The step is per frame: a distance of 1280 units takes 100 frames.
  position.y += kMapMoveStep;
  content->SetAnchoredPosition(position);
  if (scroll->verticalNormalizedPosition() > 0) return;
  // Cleared before ShowYunAnim, because EndFirstEnterWhenNoCloudCloses returns early while the
  // movement is marked as running.
  bShowMapMove = false;
  ShowYunAnim();
}

void UIMainMapWindow::EndFirstEnterWhenNoCloudCloses() {
  if (!bFirstEnter || bShowMapMove) return;
  for (engine::ListItem* item : mLoopListView->shownItems()) {
    MapitemPanel* panel = PanelOf(*item);
    engine::Transform* map = panel ? panel->trans.get() : nullptr;
    auto* content = map ? map->gameObject().GetComponent<MapEnumContent>() : nullptr;
    // One shown map that still closes clouds is enough to leave the ending to a later
    // EndFirstEnter call.
    if (content && content->ClosesClouds()) return;
  }
  EndFirstEnter();
}

void UIMainMapWindow::EndFirstEnter() {
  UIManager& windows = *UIManager::Singleton();
  // When the first talk is already up, neither input nor the back button is touched and only the
  // flag is cleared.
  if (!windows.GetWindowActive(UIWindowType::UI_FIRST_TALK_WINDOW)) {
    // The first-talk window brings the back button back; without it the map does.
    if (!windows.ShowWindow(UIWindowType::UI_FIRST_TALK_WINDOW)) SetBack(true);
    WindowRoot::SetEventSystemEnabled(true);
  }
  bFirstEnter = false;
}

// ---- buttons ------------------------------------------------------------------------------------

void UIMainMapWindow::OnBagClick() {
  // The bag opens from the callback, while the click is recorded outside it and so does not depend
  // on the reply.
  SendBlockingGet(MessageData::ReplyTypeOf<MessageData::UserBagData>(),
                  [] { UIManager::Singleton()->ShowWindow(UIWindowType::UI_USER_BAG_WINDOW); });
  Platform::OnUnityRecord(mobclick_type::b_famous_book_item);
}

void UIMainMapWindow::OnUserClick() {
  SendBlockingGet(MessageData::ReplyTypeOf<MessageData::UserAbilityData>(),
                  [] { UIManager::Singleton()->ShowWindow(UIWindowType::UI_USER_ABILITY_WINDOW); });
  Platform::OnUnityRecord(mobclick_type::b_famous_book_my);
}

void UIMainMapWindow::OnBuyClick() {
  UIManager& windows = *UIManager::Singleton();
  windows.ShowWindow(UIWindowType::UI_BUY_DETAIL_WINDOW);
  windows.HideWindow(UIWindowType::UI_MAIN_MAP_WINDOW);
  Platform::OnUnityRecord(mobclick_type::b_famous_book_unlock);
}

void UIMainMapWindow::OnBackClientClick() {
  // DialogBox queues what is raised while it is busy, so without this guard a second press would
  // line up a second exit question.
  if (bExitPress) return;
  bExitPress = true;
  DialogBox::ShowWith(DIALOG_TYPE::EXIT_GAME,
                      [self = engine::Ref<UIMainMapWindow>(this)](
                          DIALOG_BOTTON_TYPE button, const std::optional<std::vector<std::any>>&) {
                        UIMainMapWindow* window = self.get();
                        if (!window) return;
                        if (button == DIALOG_BOTTON_TYPE::CONFIRM) {
                          window->StopBGM();
                          window->ToBack();
                          Platform::OnBackClient();
                        }
                        // Reached for every button, so the question can be asked again after a
                        // cancel or a close.
                        window->bExitPress = false;
                      });
}

void UIMainMapWindow::StopBGM() {
  AudioManager::Singleton()->Stop(Global::strBGMName, false);
}

void UIMainMapWindow::SetBack(bool bActivity) {
  if (backBtn) backBtn->SetActive(bActivity);
}

// ---- copies -------------------------------------------------------------------------------------

UIMainMapWindow::UIMainMapWindow(const UIMainMapWindow& other)
    : WWindow(other),
      backBtn(other.backBtn),
      lockObj(other.lockObj),
      mMaxMapCount(other.mMaxMapCount),
      mLoopListView(other.mLoopListView) {}

// The copy constructor takes only the authored fields, so the flags and the subscribers of the
// copy start at their defaults.
std::unique_ptr<engine::Component> UIMainMapWindow::Clone() const {
  return std::make_unique<UIMainMapWindow>(*this);
}

// Until this runs, the copy's references still point at the original's objects.
void UIMainMapWindow::RemapReferences(const engine::CloneMap& map) {
  WWindow::RemapReferences(map);
  backBtn = map.Remap(backBtn);
  lockObj = map.Remap(lockObj);
  mLoopListView = map.Remap(mLoopListView);
}
