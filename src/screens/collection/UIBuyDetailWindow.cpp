/*
 * Drives the course purchase page from one flag, bShowIntro, which decides how many items the list
 * has and which templates OnGetItemByIndex asks for. A tab click or a new showing sets the flag,
 * has ShowPage build or recount the list, and then recolours the tabs. The tabs exist twice, in
 * the list's row and in the sticky header, and both sets share handlers and styling. Scroll events
 * decide which of the two rows the user sees. The price is written once per showing, after the
 * list has been laid out.
 */
#include "screens/collection/UIBuyDetailWindow.h"

// Sections: helpers · init and show · tabs · list · sticky header · leaving and buying ·
// copies · readers.

#include <initializer_list>
#include <string_view>

#include "audio/AudioManager.h"
#include "config/TextInfoConfig.h"
#include "core/Global.h"
#include "core/Platform.h"
#include "data/DataManager.h"
#include "data/MapDataSetting.h"
#include "engine/resources/component_registry.h"
#include "engine/ui/action_registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "net/MessageData.h"
#include "resources/RTexture.h"
#include "ui/UIComponentReaders.h"
#include "ui/UIManager.h"

namespace {

using MessageData::MapDataJsonTypes::Data;

// ---- helpers ------------------------------------------------------------------------------------

constexpr int kIntroItemCount = 7;
// Both counts include the title block and the tab row, which take indices 0 and 1. So 7 asks for
// InBuyItem0 to InBuyItem4, and 6 asks for ContentItem0 to ContentItem3. A new block needs a
// matching template and a higher count.
constexpr int kBookItemCount = 6;
// Extra height for a screen notch.
constexpr float kNotchListGrowth = 68;
// Used twice in ShowStickeyHead, as added height and as an upward shift. With a pivot at the top
// edge, the header's bottom stays where it was and its top rises by 34.
constexpr float kNotchHeaderGrowth = 34;
// How far the title block may still show when a tab switch keeps the tab row at the top.
constexpr float kTitleGoneTolerance = 5;
// Stands in only when no MapDataSetting is stored. A stored reply without a price gives an empty
// string instead.
constexpr std::string_view kFallbackPrice = "99";

// A missing path gives null, so tab parts can be looked up without knowing whether the template
// has them.
template <class T>
T* ComponentAt(const engine::Transform& root, std::string_view path) {
  engine::Transform* found = root.Find(path);
  return found ? found->gameObject().GetComponent<T>() : nullptr;
}

// The cast is unchecked: the object must carry a RectTransform.
engine::RectTransform& RectOf(engine::GameObject& object) {
  return static_cast<engine::RectTransform&>(object.transform());
}

// Adds to the height the rect has now, so a second call grows it again. ShowStickeyHead keeps
// bSetIpx for this reason.
void GrowVertically(engine::RectTransform& rect, float by) {
  rect.SetSizeWithCurrentAnchors(engine::Axis::Vertical, rect.rect().height + by);
}

// The y of the item's left-top corner, 0 at the viewport's top and positive above it.
float TopInViewport(const engine::ListView& list, const engine::ListItem& item) {
  return list.ItemCornersInViewport(item)[1].y;
}

// The reply's data, or no data at all: every field then reads as absent.
const Data& DataOf(const MapDataSetting& setting) {
  // Static, because the function returns a reference. In the other case the reference points into
  // the reply, so the caller must keep `setting` alive while using it.
  static const Data kNoData;
  const auto& reply = setting.mapData();
  return reply->data ? *reply->data : kNoData;
}

void StyleTab(const SelectItem& tab, const engine::Ref<engine::Sprite>& background, bool selected,
              engine::Color labelColor) {
  if (tab.bg) tab.bg->SetSprite(background);
  if (tab.line) {
    // The underline's whole object is switched, so an unselected tab needs no line colour.
    tab.line->gameObject().SetActive(selected);
    if (selected) tab.line->SetColor(labelColor);
  }
  if (tab.text) tab.text->SetColor(labelColor);
  if (tab.outline) tab.outline->SetEffectColor(labelColor);
}

}  // namespace

// ---- init and show ------------------------------------------------------------------------------

void UIBuyDetailWindow::Init() {
  engine::Transform& head = mStickeyHeadItem->transform();
  jianjie = TabAt(head, "JianJie", &UIBuyDetailWindow::OnIntroductionClick);
  kecheng = TabAt(head, "Kecheng", &UIBuyDetailWindow::OnBookClick);
  // The growth belongs here and not in ShowPage: it adds up, and ShowPage runs again on each
  // change of tab.
  if (Platform::IsIpx()) GrowVertically(RectOf(mIntroduction->gameObject()), kNotchListGrowth);
  WWindow::Init();
}

// The list is laid out before the window shows, so the title block's price text exists by the
// time the price is written.
void UIBuyDetailWindow::Show() {
  // Goes past the click handlers, which ignore the tab already selected, so a new showing always
  // refreshes the list and the tab colours.
  if (bShowIntro) {
    ShowIntro();
  } else {
    ShowBook();
  }
  std::shared_ptr<MapDataSetting> setting = DataManager::Singleton()->GetData<MapDataSetting>();
  const std::string price =
      setting ? DataOf(*setting).productPrice.value_or("") : std::string(kFallbackPrice);
  const std::string priceText =
      price + TextInfoConfig::Singleton()->GetText(TEXT_TYPE::TEXT_INFO_MONEY_TEXT);
  // The title block's text is found by the list callback and may be absent, so it is tested. The
  // buy button's text is authored and must be set.
  if (moneyText) moneyText->SetText(priceText);
  moneyTextBtn->SetText(priceText);
  // One more listener per showing; the handler only converges the header's state.
  engine::Ref<UIBuyDetailWindow> self(this);
  mIntroduction->scrollRect()->onValueChanged()->AddListener([self](engine::Vector2 pos) {
    if (UIBuyDetailWindow* window = self.get()) window->OnScrollContentPosChanged(pos);
  });
  WWindow::Show();
}

// ---- tabs ---------------------------------------------------------------------------------------

SelectItem UIBuyDetailWindow::TabAt(engine::Transform& root, const std::string& path,
                                    void (UIBuyDetailWindow::*onClick)()) {
  SelectItem tab;
  // The button and background sit on the tab object itself, the label and outline on its child.
  // For "JianJie" the underline is looked up at "JianJie/Text/Image".
  tab.btn = ComponentAt<UIButtonExtension>(root, path);
  tab.bg = ComponentAt<engine::Image>(root, path);
  tab.text = ComponentAt<engine::Text>(root, path + "/Text");
  tab.outline = ComponentAt<engine::Outline>(root, path + "/Text");
  tab.line = ComponentAt<engine::Image>(root, path + "/Text/Image");
  if (tab.btn) {
    // Clearing first leaves exactly one click handler, even if the same button is bound again.
    // Handlers added elsewhere before this call are lost.
    tab.btn->onClick()->RemoveAllListeners();
    engine::Ref<UIBuyDetailWindow> self(this);
    tab.btn->onClick()->AddListener([self, onClick] {
      if (UIBuyDetailWindow* window = self.get()) (window->*onClick)();
    });
  }
  return tab;
}

// Both copies of the tab share this handler. Without the test, a tap on the selected tab would
// recount the list and move its scroll position.
void UIBuyDetailWindow::OnIntroductionClick() {
  if (!bShowIntro) ShowIntro();
}

void UIBuyDetailWindow::OnBookClick() {
  if (bShowIntro) ShowBook();
}

void UIBuyDetailWindow::ShowIntro() {
  // The order matters. The flag comes first, because the list callback reads it to choose
  // templates. SelectTip comes last, because the first layout may have just created the row's own
  // tabs, which need colouring too.
  bShowIntro = true;
  ShowPage(kIntroItemCount);
  SelectTip(true);
}

void UIBuyDetailWindow::ShowBook() {
  bShowIntro = false;
  ShowPage(kBookItemCount);
  SelectTip(false);
}

void UIBuyDetailWindow::SelectTip(bool bIntro) {
  // The sprites come in left and right halves: the introduction tab uses a left one and the course
  // tab a right one. With bIntro true they are "writetableleft" and "yellowlableright".
  RTexture& textures = *RTexture::Singleton();
  const engine::Ref<engine::Sprite> introBackground =
      textures.LoadSprite(bIntro ? "writetableleft" : "yellowlableleft");
  const engine::Ref<engine::Sprite> bookBackground =
      textures.LoadSprite(bIntro ? "yellowlableright" : "writetableright");
  const engine::Color introColor(bIntro ? selectColor : unSelectColor);
  const engine::Color bookColor(bIntro ? unSelectColor : selectColor);
  // jianjie1 is empty until the list has built its tab row. The header's tab is styled regardless,
  // so the two copies agree whichever is visible.
  for (const SelectItem* tab : {&jianjie, jianjie1 ? &*jianjie1 : nullptr}) {
    if (tab) StyleTab(*tab, introBackground, bIntro, introColor);
  }
  // Takes the opposite of bIntro, so just one tab of each row shows its underline.
  for (const SelectItem* tab : {&kecheng, kecheng1 ? &*kecheng1 : nullptr}) {
    if (tab) StyleTab(*tab, bookBackground, !bIntro, bookColor);
  }
}

// ---- list ---------------------------------------------------------------------------------------

void UIBuyDetailWindow::ShowPage(int count) {
  if (mIntroduction->initialised()) {
    RefreshList(count);
    return;
  }
  engine::Ref<UIBuyDetailWindow> self(this);
  // The callback outlives this call, so it holds a Ref and returns no item once the window is
  // gone.
  mIntroduction->Init(count, [self](engine::ListView& listView, int index) -> engine::ListItem* {
    UIBuyDetailWindow* window = self.get();
    return window ? window->OnGetItemByIndex(listView, index) : nullptr;
  });
}

// Back to the top, unless the title block had scrolled away: then the tab row stays on top.
void UIBuyDetailWindow::RefreshList(int count) {
  // Item 1 is the tab row. This default stands when the title block is not among the shown items,
  // which means the list is scrolled past it.
  int target = 1;
  if (engine::ListItem* title = mIntroduction->GetShownItemByIndex(0)) {
    // With a title 400 high and a padding of 10, the limit is 405. A title top 404 above the
    // viewport's top still sends the list to item 0, while 405 keeps the tab row on top.
    const float goneAt =
        title->rectTransform().rect().height + title->padding() - kTitleGoneTolerance;
    target = TopInViewport(*mIntroduction, *title) >= goneAt ? 1 : 0;
  }
  // The title's position is measured before this call, because changing the count may lay the
  // items out again.
  mIntroduction->SetListItemCount(count, false);
  mIntroduction->MovePanelToItemIndex(target, 0);
}

engine::ListItem* UIBuyDetailWindow::OnGetItemByIndex(engine::ListView& listView, int index) {
  if (index < 0) return nullptr;
  std::string templateName = "TittleItem";
  if (index == 1) templateName = "BtnItem";
  // The two fixed items are subtracted, so index 4 becomes InBuyItem2 or ContentItem2.
  if (index > 1)
    templateName = (bShowIntro ? "InBuyItem" : "ContentItem") + std::to_string(index - 2);
  engine::ListItem* item = listView.NewListViewItem(templateName);
  if (!item) return nullptr;
  engine::Transform& root = item->transform();
  if (index == 0) {
    // A lookup that found nothing leaves the Ref empty and is tried again the next time the title
    // block is built.
    if (!bgImage) bgImage = ComponentAt<engine::Image>(root, "TittleImage");
    if (!moneyText) moneyText = ComponentAt<engine::Text>(root, "Content");
  } else if (index == 1) {
    // Bound on the first build only. The optional counts as filled even when the tab has no parts,
    // so this lookup, unlike the title block's, is not repeated.
    if (!jianjie1) jianjie1 = TabAt(root, "JianJie", &UIBuyDetailWindow::OnIntroductionClick);
    if (!kecheng1) kecheng1 = TabAt(root, "Kecheng", &UIBuyDetailWindow::OnBookClick);
  }
  return item;
}

// ---- sticky header ------------------------------------------------------------------------------

void UIBuyDetailWindow::OnScrollContentPosChanged(engine::Vector2) {
  // The position passed in is not needed: the header's state is worked out from the items the list
  // shows now.
  UpdateStickeyHeadPos();
}

// Shown while the tab row is above the page's top or out of view with other items shown.
void UIBuyDetailWindow::UpdateStickeyHeadPos() {
  if (mIntroduction->shownItems().empty()) return HideStickeyHead();
  engine::ListItem* row = mIntroduction->GetShownItemByIndex(1);
  // A row 120 below the viewport's top gives -120 and hides the header. At 0 the row still stands
  // in for it, and from just above 0 the header takes over.
  if (row && TopInViewport(*mIntroduction, *row) <= 0) return HideStickeyHead();
  ShowStickeyHead();
}

void UIBuyDetailWindow::ShowStickeyHead() {
  // Scroll events come in quick succession, so an unchanged state returns early.
  if (mStickeyHeadItem->activeSelf()) return;
  // Done at the first appearance, before the header is activated, so it never shows at its old
  // size.
  if (!bSetIpx && Platform::IsIpx()) {
    engine::RectTransform& rect = RectOf(*mStickeyHeadItem);
    GrowVertically(rect, kNotchHeaderGrowth);
    rect.SetAnchoredPosition(rect.anchoredPosition() + engine::Vector2{0, kNotchHeaderGrowth});
    bSetIpx = true;
  }
  mStickeyHeadItem->SetActive(true);
}

void UIBuyDetailWindow::HideStickeyHead() {
  if (mStickeyHeadItem->activeSelf()) mStickeyHeadItem->SetActive(false);
}

// ---- leaving and buying -------------------------------------------------------------------------

void UIBuyDetailWindow::ToBack() {
  // This window closes before the map is asked for. OnBuyClick and the Escape broadcast leave the
  // same way.
  WWindow::ToBack();
  UIManager::Singleton()->ShowWindow("UIMainMapWindow");
}

void UIBuyDetailWindow::OnBroadCast(const std::string& param) {
  if (param == "Escape") ToBack();
}

void UIBuyDetailWindow::OnBuyClick() {
  std::shared_ptr<MapDataSetting> setting = DataManager::Singleton()->GetData<MapDataSetting>();
  // The "99" shown without a setting is for display only: no purchase is started from it.
  if (!setting) return;
  // `data` refers into the reply, which the local shared pointer keeps alive until the host call
  // is done.
  const Data& data = DataOf(*setting);
  Platform::OnBuy(Platform::GetCategoryId(), data.productId.value_or(""),
                  data.productPrice.value_or(""));
  ToBack();
  AudioManager::Singleton()->Stop(Global::strBGMName, false);
}

// ---- copies -------------------------------------------------------------------------------------

UIBuyDetailWindow::UIBuyDetailWindow(const UIBuyDetailWindow& other)
    : WWindow(other),
      mIntroduction(other.mIntroduction),
      mStickeyHeadItem(other.mStickeyHeadItem),
      moneyTextBtn(other.moneyTextBtn),
      selectColor(other.selectColor),
      unSelectColor(other.unSelectColor) {}

// The copy constructor lists only authored fields, so the clone starts on the introduction tab
// with bSetIpx false and no tabs found.
std::unique_ptr<engine::Component> UIBuyDetailWindow::Clone() const {
  return std::make_unique<UIBuyDetailWindow>(*this);
}

// Until this runs, the clone's references still point at the source window's objects. A new
// authored reference must be added both here and in the copy constructor. The colours are plain
// values and need no remapping.
void UIBuyDetailWindow::RemapReferences(const engine::CloneMap& map) {
  WWindow::RemapReferences(map);
  mIntroduction = map.Remap(mIntroduction);
  mStickeyHeadItem = map.Remap(mStickeyHeadItem);
  moneyTextBtn = map.Remap(moneyTextBtn);
}

// ---- readers ------------------------------------------------------------------------------------

void RegisterBuyDetailWindowReaders() {
  engine::ComponentRegistry::Instance().RegisterComponent<UIBuyDetailWindow>(
      "UIBuyDetailWindow", [](engine::AuthoredFields& fields) {
        auto window = std::make_unique<UIBuyDetailWindow>();
        ReadWindowFields(*window, fields);
        fields.Reference<engine::ListView>("mIntroduction", window->mIntroduction);
        fields.Reference<engine::GameObject>("mStickeyHeadItem", window->mStickeyHeadItem);
        fields.Reference<engine::Text>("moneyTextBtn", window->moneyTextBtn);
        // The colour already in the window is passed along as the default. Authored values use the
        // 0 to 1 range and are stored as bytes, so 1 becomes 255.
        window->selectColor =
            engine::Color32(fields.Colour("selectColor", engine::Color(window->selectColor)));
        window->unSelectColor =
            engine::Color32(fields.Colour("unSelectColor", engine::Color(window->unSelectColor)));
        return window;
      });
  engine::ActionRegistry::Instance().Register<UIBuyDetailWindow>(
      "UIBuyDetailWindow", "OnBuyClick", [](UIBuyDetailWindow& window) { window.OnBuyClick(); });
}
