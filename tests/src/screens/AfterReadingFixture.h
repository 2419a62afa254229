#pragma once

// Sections: records · fixture.

#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../ui/WindowFixture.h"
#include "audio/AudioManager.h"
#include "config/TalkConfig.h"
#include "config/TextInfoConfig.h"
#include "data/BagDataSetting.h"
#include "data/DataManager.h"
#include "data/MapDataSetting.h"
#include "data/UserAbilityDataSetting.h"
#include "engine/audio/clip_decoder.h"
#include "engine/tween/tween_prefab_reader.h"
#include "engine/ui/texture.h"
#include "engine/widgets/animation_prefab_readers.h"
#include "net/MessageData.h"
#include "net/NetWorkManager.h"
#include "screens/ScreenReaders.h"
#include "screens/map/UIMainMapWindow.h"
#include "support/temp_dir.h"
#include "ui/UIButtonExtension.h"

// ---- records ------------------------------------------------------------------------------------

inline MessageData::UserBagDataJsonTypes::Map BagEntry(int itemId, int taskId, bool wearable,
                                                       std::string name = "") {
  MessageData::UserBagDataJsonTypes::Map item;
  item.itemId = std::to_string(itemId);
  item.taskId = std::to_string(taskId);
  item.isWear = wearable ? "1" : "0";
  // With no name given, the item id makes one: id 7 becomes "道具7". The note is built from the id
  // even when a name is passed.
  item.itemName = name.empty() ? "道具" + std::to_string(itemId) : std::move(name);
  item.itemNote = "道具" + std::to_string(itemId) + "的故事";
  return item;
}

template <class Setting, class Reply>
void Store(std::shared_ptr<Reply> reply) {
  reply->code = "99999";
  auto setting = std::make_shared<Setting>();
  // The any holds exactly std::shared_ptr<Reply>, and std::any_cast matches exact types, so Reply
  // must be the message type that Setting reads.
  setting->Deserialize(std::any(reply));
  DataManager::Singleton()->SetData(setting, false);
}

inline void StoreBag(const std::string& userCurrent,
                     std::vector<MessageData::UserBagDataJsonTypes::Map> items) {
  auto reply = std::make_shared<MessageData::UserBagData>();
  MessageData::UserBagDataJsonTypes::Data data;
  data.map = std::move(items);
  data.userCurrent = userCurrent;
  reply->data = std::move(data);
  Store<BagDataSetting>(reply);
}

// ---- fixture ------------------------------------------------------------------------------------

// Stands in for the main application component that carries the sounds.
class SoundCarrier : public engine::Cloneable<SoundCarrier, engine::Behaviour> {};

// The shipped templates, tables and sounds over the window fixture's root, with stand-in
// windows for the names in `standIns`, registered and hidden: a ProbeWindow each, and for
// "UIMainMapWindow" a bare UIMainMapWindow.
class AfterReadingTest : public WindowTest {
 protected:
  explicit AfterReadingTest(const std::vector<std::string>& standIns = {}) {
    RegisterUIButtonExtensionReader();
    engine::RegisterTweenPrefabReaders();
    engine::RegisterAnimationPrefabReaders();
    engine::RegisterClipDecoders();
    engine::RegisterPictureDecoders();
    RegisterScreenReaders();
    TextInfoConfig::Singleton()->Init();
    // The table is emptied before it is filled, because the singleton may still hold what an
    // earlier test put there.
    TalkConfig::Singleton()->Clear();
    TalkConfig::Singleton()->Init();
    DataManager::Singleton()->Init();
    NetWorkManager::Singleton()->Init();
    engine::GameObject::Create("Main")->AddComponent<SoundCarrier>();
    AudioManager::Singleton()->Init();
    // Must run before the shipped root is set below: AddStandIns points the resource root at its
    // temporary folder and leaves it there. In the reverse order the shipped templates would not
    // be found.
    AddStandIns(standIns);
    engine::Resources::SetRoot(std::string(READINGMAP_ASSETS_DIR) + "/Resources");
  }

  void TearDown() override {
    AudioManager::Singleton()->StopAll(false);
    DataManager::Singleton()->Init();
    WindowTest::TearDown();
  }

  // Shown, with its show tween over.
  template <class T>
  T* Open(const std::string& name, std::any param = {}) {
    // Gives null when the window shown is not a T, so a test should check the result before using
    // it.
    auto* window = dynamic_cast<T*>(manager.ShowWindow(name, std::move(param)));
    StepFrames(1, 0.5);
    return window;
  }

  UIMainMapWindow* MainMap() { return manager.GetWindow<UIMainMapWindow>("UIMainMapWindow", true); }

  ProbeWindow* StandIn(const std::string& name) {
    return Probed(manager.GetWindow<WWindow>(name, true));
  }

 private:
  void AddStandIns(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      // The map is asked for by its class; the others only by name.
      const std::string window =
          name == "UIMainMapWindow"
              ? R"({"type": "ListView"}, {"type": "UIMainMapWindow", "mLoopListView": ""})"
              : R"({"type": "ProbeWindow"})";
      standIns_.WriteFile(
          "Prefabs/UI/" + name + ".json",
          R"({"transform": {"type": "RectTransform"}, "components": [)" + window + "]}");
    }
    // The files are written and the root switched before AddWindow, which looks the names up as
    // Prefabs/UI/<name>.json under the current root.
    engine::Resources::SetRoot(standIns_.path());
    for (const std::string& name : names) manager.AddWindow(name, true);
  }

  TempDir standIns_;
};
