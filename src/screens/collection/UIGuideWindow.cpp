/*
 * Plays a queue of guide steps, one at a time, by covering a real control with a tappable copy.
 * Show finds the chain, and ShowNext takes steps off it until ShowStep can present one. A
 * presented step keeps its state in target, tmpTarget, action and copyClick_, and ReleaseStep
 * undoes it before the next step, on leaving and on destruction. Taps on the copy or on a free
 * step's background meet in EndStep, which moves on or closes the window.
 */
#include "screens/collection/UIGuideWindow.h"

// Sections: show · a step · ending a step · placing · copies · readers.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/resources/component_registry.h"
#include "engine/scene/scene.h"
#include "engine/ui/action_registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "log/LogManager.h"
#include "resources/RPrefab.h"
#include "ui/UIComponentReaders.h"
#include "ui/UIManager.h"
#include "ui/WindowRoot.h"
#include "util/StringUtils.h"

namespace {

using LogUtil::LogManager;

// The rectangle's corners in the local space of `space`: (min x, min y) and (max x, max y).
std::pair<engine::Vector2, engine::Vector2> BoundsIn(const engine::RectTransform& rect,
                                                     const engine::RectTransform& space) {
  const engine::RectTransform::Corners corners = rect.GetCornersIn(space);
  engine::Vector2 min{corners[0].x, corners[0].y};
  engine::Vector2 max = min;
  // All corners are compared, since a rotated or mirrored rectangle has no fixed smallest corner.
  // Starting from corner 0 instead of zero keeps the result right when all coordinates are
  // negative.
  for (const engine::Vector3& corner : corners) {
    min = {std::min(min.x, corner.x), std::min(min.y, corner.y)};
    max = {std::max(max.x, corner.x), std::max(max.y, corner.y)};
  }
  return {min, max};
}

bool OnScreen(const engine::Transform& found) {
  if (!found.gameObject().activeInHierarchy()) return false;
  const auto* rect = dynamic_cast<const engine::RectTransform*>(&found);
  WindowRoot* root = WindowRoot::s_Current;
  engine::RectTransform* screen = root ? root->canvasRect() : nullptr;
  // Without a rectangle or a canvas there is nothing to measure, so being active is enough.
  if (!rect || !screen) return true;
  const auto [min, max] = BoundsIn(*rect, *screen);
  const engine::Rect visible = screen->rect();
  // Any overlap counts, but touching an edge does not. On a canvas from -540 to 540, a control
  // whose right edge is at -540 is off screen, and at -539 it is on.
  return max.x > visible.xMin() && min.x < visible.xMax() && max.y > visible.yMin() &&
         min.y < visible.yMax();
}

// Puts `placed` (a child of `parent`) over `over`: the same rectangle, the same pivot.
void PlaceOver(engine::GameObject& placed, const engine::Transform& over,
               const engine::Transform& parent) {
  const auto* source = dynamic_cast<const engine::RectTransform*>(&over);
  const auto* space = dynamic_cast<const engine::RectTransform*>(&parent);
  auto* rect = dynamic_cast<engine::RectTransform*>(&placed.transform());
  // Without rectangles on all three, only the position can be matched, and the copy keeps its own
  // size.
  if (!source || !space || !rect) {
    placed.transform().SetPosition(over.position());
    return;
  }
  const auto [min, max] = BoundsIn(*source, *space);
  const engine::Vector2 size{max.x - min.x, max.y - min.y};
  const engine::Vector2 pivot = source->pivot();
  // Both anchors at one point make the size delta equal the real size, whatever the parent's size.
  // Anchors and pivot are set first, because size and position are counted from them.
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->SetPivot(pivot);
  rect->SetSizeDelta(size);
  // A local position names the pivot, not a corner. With min (100, 200), size (80, 40) and pivot
  // (0.5, 0.5) it is (140, 220).
  rect->SetLocalPosition({min.x + pivot.x * size.x, min.y + pivot.y * size.y, 0});
}

// Where the hint points: the pivot of the target's rectangle.
void PlaceHint(engine::GameObject& hint, const engine::Transform& at) {
  // Only x and y are taken over, so the hint keeps its own depth.
  const engine::Vector3 position = at.position();
  hint.transform().SetPosition({position.x, position.y, hint.transform().position().z});
}

}  // namespace

// ---- show ---------------------------------------------------------------------------------------

void UIGuideWindow::Show() {
  const std::int32_t key = StringUtils::StringToInt(StringUtils::ObjectToString(m_Param_));
  guidequeue = GuideConfig::Singleton()->GetGuideQueue(key);
  // The two cases differ only in their warning. Both go on to ShowNext, which accepts a null or
  // empty queue and returns false.
  if (!guidequeue) {
    LogManager::LogWarning("UIGuideWindow: no guide chain " + std::to_string(key));
  } else if (guidequeue->empty()) {
    LogManager::LogWarning("UIGuideWindow: the guide chain " + std::to_string(key) +
                           " has no steps left");
  }
  // The first step is set up before the window shows, so an empty dim screen never appears.
  if (!ShowNext()) {
    Leave();
    return;
  }
  WWindow::Show();
}

bool UIGuideWindow::ShowNext() {
  // The earlier control must be active again before the next search, because the next step may
  // name the same control and OnScreen rejects inactive ones. The layer is cleared before the new
  // copy is put into it.
  ReleaseStep(true);
  ClearLeftovers();
  while (guidequeue && !guidequeue->empty()) {
    // Taken by value, since pop destroys the queue's front element.
    const GuideInfo step = guidequeue->front();
    // Removed before it is tried, so a step that cannot be shown is dropped and the loop comes to
    // an end.
    guidequeue->pop();
    if (ShowStep(step)) return true;
  }
  return false;
}

// ---- a step -------------------------------------------------------------------------------------

bool UIGuideWindow::ShowStep(const GuideInfo& step) {
  engine::Transform* found = FindTarget(step.targetname);
  // Checked before anything is changed, so a skipped step leaves nothing to undo.
  if (!found || !OnScreen(*found)) {
    LogManager::LogWarning("UIGuideWindow: step " + std::to_string(step.id) + " skipped, '" +
                           step.targetname + "' is not on screen");
    return false;
  }
  target = found;
  // Runs while the control is still active, as its button search does not ask for inactive
  // objects.
  FindAction(*found);
  engine::Transform& parent = *targetParent;
  engine::GameObject* copy = RPrefab::Singleton()->Instantiate(&found->gameObject(), &parent);
  PlaceOver(*copy, *found, parent);
  // Searches by the tag find the real control, never its copy.
  copy->SetTag("Untagged");
  tmpTarget = &copy->transform();
  // Hidden only after copying and measuring; otherwise the copy would start inactive too.
  found->gameObject().SetActive(false);
  SetBackground(step.bforce);
  // Needs tmpTarget, and comes after the copy so that the hint is a later sibling and draws above
  // it.
  ShowHint(step);
  MakeCopyTappable(*copy);
  return true;
}

// A tag first; a name the search by tag cannot use counts as no tag.
engine::Transform* UIGuideWindow::FindTarget(const std::string& targetname) const {
  if (targetname.empty()) return nullptr;
  std::vector<engine::GameObject*> tagged = engine::GameObject::FindGameObjectsWithTag(targetname);
  // The first tagged object wins, even if it is hidden. OnScreen then rejects it, and the path is
  // not tried.
  if (!tagged.empty()) return &tagged.front()->transform();
  WindowRoot* root = WindowRoot::s_Current;
  return root ? root->cachedTransform().Find(targetname) : nullptr;
}

// The target's own button first: its parent may hold buttons of its neighbours before it.
void UIGuideWindow::FindAction(const engine::Transform& found) {
  UIButtonExtension* button = found.gameObject().GetComponentInChildren<UIButtonExtension>();
  if (!button && found.parent())
    button = found.parent()->gameObject().GetComponentInChildren<UIButtonExtension>();
  // The event is shared, not copied, so handlers added to the real button later in the step also
  // run from the copy.
  action = button ? button->onClick() : nullptr;
}

void UIGuideWindow::SetBackground(bool forced) {
  // One flag sets both halves: a forced step dims the screen and ignores background taps, a free
  // step stays clear and accepts them.
  m_ClickToBack = !forced;
  bg->SetColor({0, 0, 0, forced ? kForcedDimAlpha : 0.0f});
}

void UIGuideWindow::ShowHint(const GuideInfo& step) {
  // A step without a hint is valid and still shows its copy.
  if (step.prefabname.empty()) return;
  engine::GameObject* hint = RPrefab::Singleton()->Instantiate(step.prefabname, &*targetParent);
  if (!hint) {
    LogManager::LogWarning("UIGuideWindow: no hint " + step.prefabname);
    return;
  }
  // Measured from the copy, which has the real control's pivot and stays active while the control
  // is hidden.
  PlaceHint(*hint, *tmpTarget);
  // The window may not be active yet.
  if (auto* text = hint->GetComponentInChildren<engine::Text>(true)) text->SetText(step.content);
}

// Every button of the copy runs the real control's handlers, so a tap anywhere on it counts
// once; without a real button the tap still ends the step.
void UIGuideWindow::MakeCopyTappable(engine::GameObject& copy) {
  // A tap needs a graphic to land on, so a copy without an image gets a fully transparent one.
  if (!copy.GetComponent<engine::Image>())
    copy.AddComponent<engine::Image>()->SetColor(engine::Color::clear());
  if (!copy.GetComponent<UIButtonExtension>()) copy.AddComponent<UIButtonExtension>();
  copyClick_ = action ? action : std::make_shared<ButtonClickedEvent>();
  for (UIButtonExtension* button : copy.GetComponentsInChildren<UIButtonExtension>(true))
    button->SetOnClick(copyClick_);
  // When the control has a button, this listener sits on the real control's own event. ReleaseStep
  // must remove it, or later taps on the real control would still end guide steps.
  clickListener_ = copyClick_->AddListener([self = engine::Ref<UIGuideWindow>(this)] {
    if (UIGuideWindow* window = self.get()) window->OnClickTarget();
  });
}

// ---- ending a step ------------------------------------------------------------------------------

void UIGuideWindow::OnClickTarget() {
  EndStep();
}

void UIGuideWindow::OnPointerClick(engine::PointerEventData& eventData) {
  // Only a hit on the window's own object counts as the background; a tap on one of its children
  // does not.
  if (m_ClickToBack && eventData.hitObject.get() == &cachedGameObject()) EndStep();
}

// A window the real control opened would otherwise cover the next step.
void UIGuideWindow::EndStep() {
  if (!ShowNext()) {
    ToBack();
    return;
  }
  // Later siblings draw on top, so one past the top window's index puts the guide above whatever
  // the tap opened.
  cachedTransform().SetSiblingIndex(UIManager::GetTopWindowIndex() + 1);
}

void UIGuideWindow::ToBack() {
  // The copy is left visible while the window closes, and the next ShowNext removes it. After a
  // ShowNext that found no step this call changes nothing, as everything is already released.
  ReleaseStep(false);
  WWindow::ToBack();
}

// Can be called repeatedly: each field is tested and then cleared. Hiding the copy keeps it from
// being seen beside the restored control when another step follows.
void UIGuideWindow::ReleaseStep(bool hideCopy) {
  if (engine::Transform* copy = tmpTarget.get(); copy && hideCopy)
    copy->gameObject().SetActive(false);
  tmpTarget = nullptr;
  // The listener is removed while the event is still held here.
  if (copyClick_) copyClick_->RemoveListener(clickListener_);
  copyClick_ = nullptr;
  // The Ref is empty if the control was destroyed during the step, for example with its window.
  if (engine::Transform* real = target.get()) real->gameObject().SetActive(true);
  target = nullptr;
  action = nullptr;
}

// The copies and hints of earlier steps.
void UIGuideWindow::ClearLeftovers() {
  engine::Transform& parent = *targetParent;
  // The index advances without adjustment, so the loop relies on Destroy leaving a child in its
  // parent until later. Hiding it first takes it off the screen at once.
  for (int i = 0; i < parent.childCount(); ++i) {
    engine::GameObject& leftover = parent.GetChild(i)->gameObject();
    leftover.SetActive(false);
    RPrefab::Singleton()->Destroy(&leftover);
  }
}

void UIGuideWindow::OnDestroy() {
  ReleaseStep(false);
  WWindow::OnDestroy();
}

void UIGuideWindow::Leave() {
  if (activeInHierarchy()) ToBack();
}

// ---- copies -------------------------------------------------------------------------------------

std::unique_ptr<engine::Component> UIGuideWindow::Clone() const {
  // The state of a running step is not copied, so two windows never hold the same hidden control.
  return std::make_unique<UIGuideWindow>(*this);
}

void UIGuideWindow::RemapReferences(const engine::CloneMap& map) {
  WWindow::RemapReferences(map);
  bg = map.Remap(bg);
  targetParent = map.Remap(targetParent);
}

// ---- readers ------------------------------------------------------------------------------------

void RegisterGuideWindowReaders() {
  engine::ComponentRegistry::Instance().RegisterComponent<UIGuideWindow>(
      "UIGuideWindow", [](engine::AuthoredFields& fields) {
        auto window = std::make_unique<UIGuideWindow>();
        ReadWindowFields(*window, fields);
        fields.Reference<engine::Image>("bg", window->bg);
        fields.Reference<engine::Transform>("targetParent", window->targetParent);
        // The steps use both references without a test, so each must be authored.
        if (!fields.Raw("bg")) fields.Fail("bg", "the guide needs its background");
        if (!fields.Raw("targetParent")) fields.Fail("targetParent", "the guide needs its layer");
        return window;
      });
  engine::ActionRegistry::Instance().Register<UIGuideWindow>(
      "UIGuideWindow", "OnClickTarget", [](UIGuideWindow& window) { window.OnClickTarget(); });
}
