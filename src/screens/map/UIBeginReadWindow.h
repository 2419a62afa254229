#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/clone_map.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "net/MessageData.h"
#include "screens/map/BookItem.h"
#include "ui/UIButtonExtension.h"
#include "ui/WWindow.h"

// One award item slot of the begin-read window.
struct ReadItem {
  engine::Ref<engine::Transform> rootObj;
  // The slot's child "item".
  engine::Ref<engine::Image> image;
  // The rare mark, the slot's child "xiyou".
  engine::Ref<engine::Image> image1;
  // The item name, the slot's child "Text".
  engine::Ref<engine::Text> text;
};

// The window a level button of the map opens, with the level number (std::int32_t) as its
// parameter: the level's day title, task, books and award items, and one button that starts
// the reading, leads to the course when the map is locked behind it, or says why the level is
// not open yet. Created on the first tap and kept; each show refills it. Without map data a show
// leaves the previous contents and decision in place.
class UIBeginReadWindow : public WWindow {
 public:
  UIBeginReadWindow() = default;
  // Authored state only: the copy gathers its own slots in Init.
  UIBeginReadWindow(const UIBeginReadWindow& other);

  using WWindow::Show;
  void Show() override;
  void OnBeginClick();

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored.
  engine::Ref<engine::Text> mTittle;
  engine::Ref<engine::Text> mDes;
  engine::Ref<UIButtonExtension> mBeginBtn;
  engine::Ref<engine::Text> mBtnText;
  engine::Ref<engine::Transform> itemRoot;
  engine::Ref<engine::Transform> bookRoot;

  // The children of itemRoot and of bookRoot, in order, gathered by Init.
  std::vector<ReadItem> items;
  std::vector<engine::Ref<engine::Transform>> books;

  // The level shown; absent when the map data has no record of it. Keeps its reply alive.
  std::shared_ptr<const MessageData::MapDataJsonTypes::Map> map;
  std::int32_t taskID = -1;
  // The decision of the last show that found map data.
  bool bLock = false;
  bool bMapLock = false;

 protected:
  void Init() override;

 private:
  void DecideLock(const MessageData::MapDataJsonTypes::Data& data);
  void FillItems();
  void FillBooks();
  void ShowLockToast(const MessageData::MapDataJsonTypes::Data& data) const;
};

// Registers "UIBeginReadWindow" and "BookItem" with the ComponentRegistry and the action
// UIBeginReadWindow.OnBeginClick with the ActionRegistry. Call at start-up, after the UI
// readers and before the first template is read. Fields, beside the window's (see
// ReadWindowFields), all object paths:
//   UIBeginReadWindow  mTittle, mDes, mBtnText (Text), mBeginBtn (UIButtonExtension),
//                      itemRoot, bookRoot
//   BookItem           image (RawImage), text (Text), beside the panel's
void RegisterBeginReadWindowReaders();
