/*
 * Shows a short talk by stepping `type` through consecutive TEXT_TYPE values and writing the text
 * for each. Show resets the counter, each tap advances it, and the tap after the last page closes
 * the talk and opens the guide window.
 */
#include "screens/collection/UIFirstTalkWindow.h"

// Sections: talk · copies · readers.

#include <cstdint>

#include "audio/AudioManager.h"
#include "config/TextInfoConfig.h"
#include "core/Global.h"
#include "engine/resources/component_registry.h"
#include "engine/ui/action_registry.h"
#include "screens/map/UIMainMapWindow.h"
#include "ui/UIComponentReaders.h"
#include "ui/UIManager.h"

namespace {

// Passed as the guide window's parameter, which UIGuideWindow::Show turns into the key of the
// chain to play.
constexpr std::int32_t kFirstGuideChain = 1;

}  // namespace

// ---- talk ---------------------------------------------------------------------------------------

// A page counter left over from an earlier show would skip pages, so every show starts afresh.
void UIFirstTalkWindow::Show() {
  type = TEXT_TYPE::TEXT_INFO_GUIDE_0;
  // The text is written before the window shows, so the last page of an earlier talk does not
  // appear first.
  ShowPage();
  AudioManager::Singleton()->Play(Global::strWelCome, false, 1.0f, false);
  WWindow::Show();
}

void UIFirstTalkWindow::OnItemClick() {
  // Works only while TEXT_INFO_GUIDE_0 to TEXT_INFO_GUIDE_3 have consecutive values. Three taps
  // lead from page 0 to page 3. The fourth passes the end, so EndTalk runs and no text is looked
  // up for that value.
  type = static_cast<TEXT_TYPE>(static_cast<std::int32_t>(type) + 1);
  if (type > TEXT_TYPE::TEXT_INFO_GUIDE_3) {
    EndTalk();
    return;
  }
  ShowPage();
}

void UIFirstTalkWindow::ShowPage() {
  text->SetText(TextInfoConfig::Singleton()->GetText(type));
}

void UIFirstTalkWindow::EndTalk() {
  UIManager& windows = *UIManager::Singleton();
  // The map window may be absent. The talk then still closes and the guide still opens.
  if (auto* map = windows.GetWindow<UIMainMapWindow>(UIWindowType::UI_MAIN_MAP_WINDOW, true))
    map->SetBack(true);
  // The talk closes before the guide opens, so the guide looks for its controls without this
  // window in front.
  ToBack();
  windows.ShowWindow(UIWindowType::UI_GUIDE_WINDOW, kFirstGuideChain);
}

// ---- copies -------------------------------------------------------------------------------------

std::unique_ptr<engine::Component> UIFirstTalkWindow::Clone() const {
  return std::make_unique<UIFirstTalkWindow>(*this);
}

// The clone's text still points into the source window until it is remapped here.
void UIFirstTalkWindow::RemapReferences(const engine::CloneMap& map) {
  WWindow::RemapReferences(map);
  text = map.Remap(text);
}

// ---- readers ------------------------------------------------------------------------------------

void RegisterFirstTalkWindowReaders() {
  engine::ComponentRegistry::Instance().RegisterComponent<UIFirstTalkWindow>(
      "UIFirstTalkWindow", [](engine::AuthoredFields& fields) {
        auto window = std::make_unique<UIFirstTalkWindow>();
        ReadWindowFields(*window, fields);
        fields.Reference<engine::Text>("text", window->text);
        // ShowPage uses the text without a test, so a missing field is reported at reading time
        // instead of failing at the first showing.
        if (!fields.Raw("text")) fields.Fail("text", "the talk needs its text");
        return window;
      });
  engine::ActionRegistry::Instance().Register<UIFirstTalkWindow>(
      "UIFirstTalkWindow", "OnItemClick", [](UIFirstTalkWindow& window) { window.OnItemClick(); });
}
