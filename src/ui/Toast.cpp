/*
 * Shows short messages as separate items under one lazily created panel. A static call fills a
 * ToastData and hands it to ShowMessage, which records it in toastDatas, instantiates the
 * template, schedules the item's end and fits the background to the text. When the delay runs out,
 * OnFlinished drops the record and destroys the item. Record and item are matched by the item's
 * instance id.
 */
#include "ui/Toast.h"

#include <algorithm>
#include <utility>

#include "config/TextInfoConfig.h"
#include "engine/platform/exceptions.h"
#include "engine/resources/component_registry.h"
#include "engine/scene/scene.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "resources/RPrefab.h"
#include "ui/UIComponentReaders.h"
#include "ui/WindowRoot.h"
#include "util/PathUtils.h"

// toastDatas stays empty in the copy, since its records describe items under the other panel.
Toast::Toast(const Toast& other)
    : WPanel(other),
      bgMinWidth(other.bgMinWidth),
      bgPaddingWidth(other.bgPaddingWidth),
      prefab(other.prefab) {}

void Toast::ShowWith(TEXT_TYPE key, const std::optional<std::vector<std::any>>& values) {
  ToastData message;
  message.InitWith(static_cast<std::int32_t>(key), values);
  Singleton()->ShowMessage(std::move(message));
}

void Toast::Show(const std::string& text) {
  Singleton()->ShowMessage(ToastData(text));
}

Toast* Toast::Singleton() {
  if (!mInstance) Create();
  return mInstance.get();
}

void Toast::Create() {
  const std::string path = PathUtils::CombinePath("Prefabs/UI/Common", "Toast");
  WindowRoot* root = WindowRoot::s_Current;
  engine::Transform* top = root ? root->windowTop.get() : nullptr;
  engine::GameObject* panel = RPrefab::Singleton()->Instantiate(path, top);
  Toast* toast = panel ? panel->GetComponent<Toast>() : nullptr;
  if (!toast) throw engine::NullReferenceException("Toast is not found! path=" + path);
  panel->SetName("Toast");
  // Stored before activation, so code that runs on activation and asks for Singleton finds this
  // panel instead of creating a second one.
  mInstance = toast;
  toast->SetActive(true);
}

void Toast::Destory() {
  if (Toast* toast = mInstance.get()) RPrefab::Singleton()->Destroy(&toast->cachedGameObject());
  mInstance.Reset();
}

void Toast::ShowMessage(ToastData message) {
  // Checked before anything changes, so a panel without a template throws with no record added.
  if (!prefab) throw engine::NullReferenceException("Toast has no message item template");
  TweenStartShow();
  toastDatas.push_front(std::move(message));
  // A list keeps this reference valid while other records are added or erased.
  ToastData& record = toastDatas.front();
  engine::GameObject* item = RPrefab::Singleton()->Instantiate(prefab.get(), &cachedTransform());
  item->SetActive(true);
  // The callback holds references that turn null with their object, not raw pointers: without the
  // toast it does nothing, and for a lost item it passes nullptr, which OnFlinished ignores.
  engine::Tweens::DelayedCall(*item, m_MaxShowTimeTweener_, engine::TimeMode::Scaled,
                              [toast = engine::Ref<Toast>(this), go = engine::Ref(item)] {
                                if (Toast* live = toast.get()) live->OnFlinished(go.get());
                              });
  record.m_iInstanceID = item->GetInstanceID();
  auto* label = item->GetComponentInChildren<engine::Text>(true);
  // Without a text the item still shows and ends on time, because its end is already scheduled.
  if (!label) return;
  label->SetText(record.m_sText);
  FitBackground(*item, label->preferredWidth());
}

void Toast::OnFlinished(engine::GameObject* go) {
  if (!go) return;
  const int instanceId = go->GetInstanceID();
  auto found = std::find_if(toastDatas.begin(), toastDatas.end(), [instanceId](const ToastData& d) {
    return d.m_iInstanceID == instanceId;
  });
  if (found != toastDatas.end()) toastDatas.erase(found);
  RPrefab::Singleton()->Destroy(go);
}

void Toast::TweenStartShow() {
  OnShow();
}

std::unique_ptr<engine::Component> Toast::Clone() const {
  return std::make_unique<Toast>(*this);
}

void Toast::FitBackground(engine::GameObject& item, float textWidth) const {
  auto* background = item.GetComponentInChildren<engine::Image>(true);
  if (!background) return;
  auto* rect = dynamic_cast<engine::RectTransform*>(&background->transform());
  if (!rect) return;
  const float padded = textWidth + static_cast<float>(bgPaddingWidth);
  // With bgMinWidth 200 and bgPaddingWidth 40, a text 100 wide gives 140, below 200, so the width
  // is 240; a text 300 wide gives 340 and keeps it.
  const float width = static_cast<float>(bgMinWidth) > padded
                          ? static_cast<float>(bgMinWidth + bgPaddingWidth)
                          : padded;
  rect->SetSizeWithCurrentAnchors(engine::Axis::Horizontal, width);
}

void ReadToastFields(Toast& toast, engine::AuthoredFields& fields) {
  ReadPanelFields(toast, fields);
  toast.bgMinWidth = fields.Int("bgMinWidth", 0);
  toast.bgPaddingWidth = fields.Int("bgPaddingWidth", 40);
  toast.prefab = fields.LoadedAsset<engine::GameObject>("prefab", engine::AssetKind::Template);
}

void RegisterToastReader() {
  engine::ComponentRegistry::Instance().RegisterComponent<Toast>(
      "Toast", [](engine::AuthoredFields& fields) {
        auto toast = std::make_unique<Toast>();
        ReadToastFields(*toast, fields);
        return toast;
      });
}
