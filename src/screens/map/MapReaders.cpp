/*
 * Lets the engine build the main map's components from authored fields and call their methods by
 * name. One registry receives a reader for each component type: it makes the object, reads the
 * shared window or panel fields where the type has them, then the type's own. The other registry
 * receives small lambdas that forward a named action to a method. Both are keyed by strings, so a
 * class or method can be renamed in C++ without touching authored data as long as its string
 * stays. RegisterMainMapReaders runs both steps.
 */
#include "screens/map/MapReaders.h"

#include <memory>

#include "engine/resources/component_registry.h"
#include "engine/ui/action_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/widgets/animator.h"
#include "screens/map/BtnIndex.h"
#include "screens/map/MapBtnContent.h"
#include "screens/map/MapEnumContent.h"
#include "screens/map/MapitemPanel.h"
#include "screens/map/UIMainMapWindow.h"
#include "screens/map/UIMapAnimControl.h"
#include "ui/UIButtonExtension.h"
#include "ui/UIComponentReaders.h"

namespace {

std::unique_ptr<UIMainMapWindow> ReadMainMapWindow(engine::AuthoredFields& fields) {
  auto window = std::make_unique<UIMainMapWindow>();
  ReadWindowFields(*window, fields);
  fields.Reference<engine::GameObject>("backBtn", window->backBtn);
  fields.Reference<engine::GameObject>("lockObj", window->lockObj);
  fields.Reference<engine::ListView>("mLoopListView", window->mLoopListView);
  // The second argument is the value for a field that was not authored, so a window without it
  // gets 6 maps. The test below then catches authored values such as 0 or -1; 1 is the smallest
  // accepted.
  window->mMaxMapCount = fields.Int("mMaxMapCount", 6);
  if (window->mMaxMapCount < 1) fields.Fail("mMaxMapCount", "expected at least one map");
  // This asks for the authored field itself and not for window->mLoopListView. Of the three
  // references only this one is required here; backBtn and lockObj bring no failure from this
  // reader when they are left out.
  if (!fields.Raw("mLoopListView")) fields.Fail("mLoopListView", "the map needs its list view");
  return window;
}

std::unique_ptr<MapEnumContent> ReadMapEnumContent(engine::AuthoredFields& fields) {
  auto map = std::make_unique<MapEnumContent>();
  ReadPanelFields(*map, fields);
  fields.Reference<engine::GameObject>("Btn", map->Btn);
  fields.Reference<engine::GameObject>("Yun", map->Yun);
  fields.Reference<engine::Transform>("yunLeft", map->yunLeft);
  fields.Reference<engine::Transform>("yunRight", map->yunRight);
  return map;
}

std::unique_ptr<MapBtnContent> ReadMapBtnContent(engine::AuthoredFields& fields) {
  auto button = std::make_unique<MapBtnContent>();
  ReadPanelFields(*button, fields);
  fields.Reference<engine::Image>("Open", button->Open);
  fields.Reference<engine::Text>("OpenText", button->OpenText);
  fields.Reference<engine::GameObject>("flagSprite", button->flagSprite);
  fields.Reference<engine::Image>("Lock", button->Lock);
  fields.Reference<engine::Text>("LockText", button->LockText);
  fields.Reference<engine::GameObject>("lockSprite", button->lockSprite);
  // The key is spelled like its member, "btn" in lower case, whereas the one in ReadMapEnumContent
  // is "Btn".
  fields.Reference<UIButtonExtension>("btn", button->btn);
  return button;
}

// Readers with several references are the named functions above; the shorter ones stand here as
// lambdas. Each hands over a unique_ptr, so ownership of the new component passes to whoever
// called the reader.
void RegisterComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  registry.RegisterComponent<UIMainMapWindow>("UIMainMapWindow", &ReadMainMapWindow);
  // The panel's trans and mapID are left at their defaults: they are run-time state that
  // SetContent fills.
  registry.RegisterComponent<MapitemPanel>("MapitemPanel", [](engine::AuthoredFields& fields) {
    auto panel = std::make_unique<MapitemPanel>();
    ReadPanelFields(*panel, fields);
    return panel;
  });
  registry.RegisterComponent<MapEnumContent>("MapEnumContent", &ReadMapEnumContent);
  // No panel fields are read for this type, just two numbers that fall back to 0.
  registry.RegisterComponent<BtnIndex>("BtnIndex", [](engine::AuthoredFields& fields) {
    auto index = std::make_unique<BtnIndex>();
    index->btnName = fields.Int("btnName", 0);
    index->useSpriteIndex = fields.Int("useSpriteIndex", 0);
    return index;
  });
  registry.RegisterComponent<MapBtnContent>("MapBtnContent", &ReadMapBtnContent);
  registry.RegisterComponent<UIMapAnimControl>(
      "UIMapAnimControl", [](engine::AuthoredFields& fields) {
        auto intro = std::make_unique<UIMapAnimControl>();
        fields.Reference<engine::Animator>("animator", intro->animator);
        return intro;
      });
}

void RegisterActions() {
  engine::ActionRegistry& actions = engine::ActionRegistry::Instance();
  // Shared by the seven window actions below, so that they all register under the same type name.
  const std::string window = "UIMainMapWindow";
  actions.Register<UIMainMapWindow>(window, "OnBagClick",
                                    [](UIMainMapWindow& w) { w.OnBagClick(); });
  actions.Register<UIMainMapWindow>(window, "OnUserClick",
                                    [](UIMainMapWindow& w) { w.OnUserClick(); });
  actions.Register<UIMainMapWindow>(window, "OnBuyClick",
                                    [](UIMainMapWindow& w) { w.OnBuyClick(); });
  actions.Register<UIMainMapWindow>(window, "OnBackClientClick",
                                    [](UIMainMapWindow& w) { w.OnBackClientClick(); });
  actions.Register<UIMainMapWindow>(window, "StopBGM", [](UIMainMapWindow& w) { w.StopBGM(); });
  actions.Register<UIMainMapWindow>(window, "ShowYunAnim",
                                    [](UIMainMapWindow& w) { w.ShowYunAnim(); });
  // The extra template argument makes this the one action here that takes a value: the bool given
  // with the action arrives as shown.
  actions.Register<UIMainMapWindow, bool>(window, "SetBack",
                                          [](UIMainMapWindow& w, bool shown) { w.SetBack(shown); });
  // The same method is also reached without the registry, through MapitemPanel::YunAnimAtion when
  // the map's entry movement ends.
  actions.Register<MapEnumContent>("MapEnumContent", "YunAnimation",
                                   [](MapEnumContent& map) { map.YunAnimation(); });
  actions.Register<MapBtnContent>("MapBtnContent", "OnBtnClick",
                                  [](MapBtnContent& button) { button.OnBtnClick(); });
  actions.Register<UIMapAnimControl>("UIMapAnimControl", "Hide",
                                     [](UIMapAnimControl& intro) { intro.Hide(); });
}

}  // namespace

void RegisterMainMapReaders() {
  RegisterComponents();
  RegisterActions();
}
