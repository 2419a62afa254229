#pragma once

#include <any>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/TextType.h"
#include "engine/resources/authored_fields.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "ui/ToastData.h"
#include "ui/WPanel.h"

// Short messages above every window. Each message gets its own item, a copy of `prefab` under
// the panel, which goes by itself after the panel's longest show tween time on the scaled
// clock; several can be on screen at once. The panel plays no show tweens of its own: they only
// time the items. One instance, created under the window root's top layer on first use and kept
// until Destory. Main thread only.
class Toast : public WPanel {
 public:
  Toast() = default;
  // Authored state only.
  Toast(const Toast& other);

  // The display text of `key`, its "%1", "%2", ... filled from values; a fallback text that
  // names the key and the values when the table has none.
  static void ShowWith(TEXT_TYPE key, const std::optional<std::vector<std::any>>& values = {});
  static void Show(const std::string& text);

  // Creates the instance when there is none or its object was destroyed. Throws
  // engine::NullReferenceException when the panel's resource cannot be made into a Toast.
  static Toast* Singleton();
  static void Create();
  // Destroys the panel with its items; a pending end of an item then does nothing.
  static void Destory();

  // Adds one message item at once, newest first in toastDatas.
  virtual void ShowMessage(ToastData message);
  // Ends the item `go`: forgets its record and destroys it. Nothing for nullptr.
  void OnFlinished(engine::GameObject* go);
  // Only the OnShow hook: the show tweens are the items' lifetime, not the panel's animation.
  void TweenStartShow() override;

  std::unique_ptr<engine::Component> Clone() const override;

  // Authored, in UI units: the background is the text's preferred width plus the padding, or
  // the minimum plus the padding when that is wider.
  int bgMinWidth = 0;
  int bgPaddingWidth = 40;
  // Authored: one message item, a text and optionally a background image.
  engine::Ref<engine::GameObject> prefab;

  // The messages on screen, newest first; each lives as long as its item.
  std::list<ToastData> toastDatas;

 private:
  void FitBackground(engine::GameObject& item, float textWidth) const;

  inline static engine::Ref<Toast> mInstance;
};

// The authored fields of the toast: those of WPanel, bgMinWidth 0, bgPaddingWidth 40 and
// prefab (the resource path of the message item template).
void ReadToastFields(Toast& toast, engine::AuthoredFields& fields);
// Registers "Toast" with the engine's ComponentRegistry. Call at start-up with the other UI
// readers.
void RegisterToastReader();
