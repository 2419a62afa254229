/*
 * Plays the award scene in stages: the guide's animation first, then the spoken line, with the
 * dressed character standing by from the start. Show starts the animation and hangs Talk on its
 * completion, so the bubble and voice wait for the guide to finish. taskID, set at the start of
 * Show, picks the talk line and the character's template, and decides in ToBack whether the user
 * guide follows. The anim reference remembers the character so that the next show can remove it.
 */
#include "screens/map/UIAwardAnimationWindow.h"

// Sections: show · talk · leaving · copies · readers.

#include "audio/AudioManager.h"
#include "config/TalkConfig.h"
#include "engine/resources/component_registry.h"
#include "resources/RPrefab.h"
#include "screens/collection/UIUserAbilityWindow.h"
#include "screens/map/UIMainMapWindow.h"
#include "ui/UIComponentReaders.h"
#include "ui/UIManager.h"
#include "util/PathUtils.h"
#include "util/StringUtils.h"

namespace {

constexpr std::int32_t kFirstLevel = 1;
constexpr std::int32_t kGuideStepAfterFirstAward = 2;

}  // namespace

// ---- show ---------------------------------------------------------------------------------------

// The guide character hid itself at the end of the last show, so it comes back first.
void UIAwardAnimationWindow::Show() {
  // Must come before ShowCharacter and the completion callback, which both read taskID.
  taskID = StringUtils::StringToInt(StringUtils::ObjectToString(m_Param_));
  ShowBubble(false);
  engine::SkeletonView& guide = *yunAnim;
  guide.gameObject().SetActive(true);
  // AddAnimation queues behind whatever the track still holds; clearing it lets the guide start at
  // once.
  guide.ClearTrack(0);
  if (std::shared_ptr<engine::TrackEntry> entry =
          guide.AddAnimation(0, kGuideAnimation, false, 0)) {
    // Completion comes later, when the window may already be gone, so the callback keeps a Ref and
    // checks it rather than capturing this.
    engine::Ref<UIAwardAnimationWindow> self(this);
    entry->SetComplete([self](engine::TrackEntry&) {
      if (UIAwardAnimationWindow* window = self.get()) window->Talk();
    });
  }
  ShowCharacter();
  WWindow::Show();
}

void UIAwardAnimationWindow::ShowCharacter() {
  if (engine::GameObject* previous = anim.get()) RPrefab::Singleton()->Destroy(previous);
  // Emptied at once, so a template that cannot be instantiated below leaves no reference to the
  // destroyed character.
  anim = nullptr;
  const std::string name = UIUserAbilityWindow::GetAnimName(taskID);
  engine::Transform& parent = *animParent;
  while (parent.childCount() > 0) parent.GetChild(0)->SetParent(nullptr);
  engine::GameObject* character = RPrefab::Singleton()->Instantiate(
      PathUtils::CombinePath(RPrefab::kPrefabAnimPath, name), &parent);
  if (!character) return;
  // The object takes the bare animation name, without the folder that was joined on to load it.
  character->SetName(name);
  anim = character;
}

void UIAwardAnimationWindow::ShowBubble(bool shown) {
  // The bubble is found as the parent of the text, so moving the text under another object changes
  // what is shown and hidden. A text without a parent is left as it is.
  if (engine::Transform* bubble = text->transform().parent()) bubble->gameObject().SetActive(shown);
}

// ---- talk ---------------------------------------------------------------------------------------

void UIAwardAnimationWindow::Talk() {
  // The guide leaves even when the level has no talk line; the bubble then stays hidden, as Show
  // left it.
  yunAnim->gameObject().SetActive(false);
  const TalkInfo* talk = TalkConfig::Singleton()->GetTalkInfo(taskID);
  if (!talk) return;
  ShowBubble(true);
  text->SetText(talk->text);
  AudioManager::Singleton()->Play(talk->audio, false, 1.0f, true);
}

// ---- leaving ------------------------------------------------------------------------------------

void UIAwardAnimationWindow::ToBack() {
  WWindow::ToBack();
  // Level 1 goes on to guide step 2; for level 2 and above leaving just closes the window.
  if (taskID != kFirstLevel) return;
  UIManager& windows = *UIManager::Singleton();
  windows.ShowWindow("UIGuideWindow", kGuideStepAfterFirstAward);
  // The ability report carries the guide on when it is next left.
  if (auto* map = windows.GetWindow<UIMainMapWindow>("UIMainMapWindow", true))
    map->bBagGuide = true;
}

// ---- copies -------------------------------------------------------------------------------------

UIAwardAnimationWindow::UIAwardAnimationWindow(const UIAwardAnimationWindow& other)
    : WWindow(other), animParent(other.animParent), yunAnim(other.yunAnim), text(other.text) {}

// Goes through the copy constructor, so the clone starts with no character and with taskID at -1.
std::unique_ptr<engine::Component> UIAwardAnimationWindow::Clone() const {
  return std::make_unique<UIAwardAnimationWindow>(*this);
}

// Points the copied references at their counterparts in the cloned tree; anim needs no entry
// because a copy has none.
void UIAwardAnimationWindow::RemapReferences(const engine::CloneMap& map) {
  WWindow::RemapReferences(map);
  animParent = map.Remap(animParent);
  yunAnim = map.Remap(yunAnim);
  text = map.Remap(text);
}

// ---- readers ------------------------------------------------------------------------------------

void RegisterAwardAnimationWindowReaders() {
  engine::ComponentRegistry::Instance().RegisterComponent<UIAwardAnimationWindow>(
      "UIAwardAnimationWindow", [](engine::AuthoredFields& fields) {
        auto window = std::make_unique<UIAwardAnimationWindow>();
        ReadWindowFields(*window, fields);
        fields.Reference<engine::Transform>("animParent", window->animParent);
        fields.Reference<engine::SkeletonView>("yunAnim", window->yunAnim);
        fields.Reference<engine::Text>("text", window->text);
        return window;
      });
}
