/*
 * Sets up the main map window in a small world of its own: a temporary resource folder, a
 * recording host and a local HTTP server. JSON templates are generated from a table of map shapes
 * and written beside copies of the shipped window files, and the resource root is then pointed at
 * that folder. A test stores its map data first and shows the window afterwards, since the maps
 * are filled from what DataManager holds. Host calls are recorded in order, and the host answers
 * the address question with the local server, so requests stay on the machine. Teardown waits for
 * open requests before it takes the rest apart.
 */
#pragma once

// Sections: pieces · fixture.

#include <any>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../ui/WindowFixture.h"
#include "audio/AudioManager.h"
#include "config/TextInfoConfig.h"
#include "data/DataManager.h"
#include "data/MapDataSetting.h"
#include "engine/audio/audio_clip.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/in_process_host.h"
#include "engine/render/png_file.h"
#include "engine/resources/picture_decoder.h"
#include "engine/tween/tween_prefab_reader.h"
#include "engine/tween/tweens.h"
#include "engine/widgets/animation_prefab_readers.h"
#include "engine/widgets/object_pool.h"
#include "net/MessageData.h"
#include "net/NetWorkManager.h"
#include "screens/map/MapBtnContent.h"
#include "screens/map/MapReaders.h"
#include "screens/map/UIMainMapWindow.h"
#include "support/log_capture.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "ui/DialogBox.h"
#include "ui/Toast.h"
#include "ui/UIButtonExtension.h"

// ---- pieces -------------------------------------------------------------------------------------

// One map of the journey: its height and the levels on it with their slot heights.
struct MapShape {
  int height;
  // Pairs of level number and height of the slot's centre above the map's bottom edge, as the
  // slots are anchored at the bottom: {1, 300} puts level 1 300 units up.
  std::vector<std::pair<int, int>> levels;
};

// Six maps, 750 wide, with the levels where the shipped maps carry them.
inline const std::vector<MapShape>& JourneyMaps() {
  // The position in this list is the list index of the map, and the template number is one more:
  // index 1 is "Map2Enum" with levels 4 to 10. The levels run from 1 to 28 without a gap, matching
  // the data SetMap stores, and tests rely on the exact level ranges and heights.
  static const std::vector<MapShape> maps = {
      {1000, {{1, 300}, {2, 700}, {3, 900}}},
      {1400, {{4, 100}, {5, 300}, {6, 500}, {7, 700}, {8, 900}, {9, 1100}, {10, 1300}}},
      {1200, {{11, 100}, {12, 300}, {13, 700}, {14, 900}, {15, 1100}}},
      {1200, {{16, 100}, {17, 300}, {18, 500}, {19, 700}, {20, 900}, {21, 1100}}},
      {1000, {{22, 100}, {23, 500}, {24, 700}, {25, 900}}},
      {1400, {{26, 100}, {27, 300}, {28, 500}}},
  };
  return maps;
}

// "MapNEnum": its slots under "Btn", its clouds "Yun/Left" and "Yun/Right" shut at x 0, and the
// clouds' idle animator.
inline std::string MapTemplate(int number, const MapShape& shape) {
  std::string slots;
  for (const auto& [level, y] : shape.levels) {
    // The comma goes before each slot but the first, because JSON allows none after the last
    // element.
    if (!slots.empty()) slots += ",";
    // The slot name, btnName and useSpriteIndex all carry the level number, so level 9 gives
    // "Slot9" with 9 in both fields. Tests find slots by that name.
    slots += R"({"name": "Slot)" + std::to_string(level) +
             R"(", "transform": {"type": "RectTransform", "anchorMin": [0.5, 0],
                 "anchorMax": [0.5, 0], "sizeDelta": [160, 160], "anchoredPosition": [0, )" +
             std::to_string(y) + R"(]},
               "components": [{"type": "BtnIndex", "btnName": )" +
             std::to_string(level) + R"(, "useSpriteIndex": )" + std::to_string(level) + "}]}";
  }
  return R"({"name": "Map)" + std::to_string(number) + R"(Enum",
    "transform": {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                  "pivot": [0.5, 0], "sizeDelta": [750, )" +
         std::to_string(shape.height) + R"(]},
    "components": [{"type": "MapEnumContent", "Btn": "Btn", "Yun": "Yun",
                    "yunLeft": "Yun/Left", "yunRight": "Yun/Right"}],
    "children": [
      {"name": "Btn", "transform": {"type": "RectTransform", "anchorMin": [0, 0],
                                    "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       "children": [)" +
         slots + R"(]},
      {"name": "Yun", "transform": {"type": "RectTransform", "anchorMin": [0, 0],
                                    "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       "components": [{"type": "Animator", "defaultState": "idle",
                       "states": [{"name": "idle", "length": 2, "loop": true}]}],
       "children": [
         {"name": "Left", "transform": {"type": "RectTransform", "sizeDelta": [375, 0],
                                        "anchoredPosition": [0, 40]}},
         {"name": "Right", "transform": {"type": "RectTransform", "sizeDelta": [375, 0],
                                         "anchoredPosition": [0, 40]}}]}]})";
}

// The click list names the OnBtnClick action of the MapBtnContent on the same object, so a test
// that invokes the button's onClick goes the way a tap would. Open and Lock each have their own
// text and mark, and the content shows one of the two.
inline constexpr const char* kMapBtnTemplate = R"({"name": "MapBtn",
  "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                "sizeDelta": [0, 0]},
  "components": [
    {"type": "MapBtnContent", "Open": "Open", "OpenText": "Open/Text", "flagSprite": "Open/Flag",
     "Lock": "Lock", "LockText": "Lock/Text", "lockSprite": "Lock/Padlock", "btn": ""},
    {"type": "UIButtonExtension",
     "m_OnClick": [{"target": "", "component": "MapBtnContent", "action": "OnBtnClick"}]}],
  "children": [
    {"name": "Open", "transform": {"type": "RectTransform", "sizeDelta": [140, 140]},
     "components": [{"type": "Image"}],
     "children": [
       {"name": "Text", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
       {"name": "Flag", "transform": {"type": "RectTransform"}}]},
    {"name": "Lock", "transform": {"type": "RectTransform", "sizeDelta": [140, 140]},
     "components": [{"type": "Image"}],
     "children": [
       {"name": "Text", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
       {"name": "Padlock", "transform": {"type": "RectTransform"}}]}]})";

// The numbers are the clip lengths in seconds. The book test steps 0.9 s to get past the 0.8 s of
// clip "1", so a change here must be matched there.
inline constexpr const char* kBookMoveTemplate = R"({"name": "bookmove",
  "transform": {"type": "RectTransform"},
  "children": [{"name": "Book", "transform": {"type": "RectTransform"},
                "components": [{"type": "SkeletonView",
                                "animations": {"1": 0.8, "2": 1.5}}]}]})";

// Binary mode keeps the bytes as they are, which matters because pictures are copied through here
// too. A file that can't be opened gives an empty string, not an error.
inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- fixture ------------------------------------------------------------------------------------

// The shipped map window over the window fixture's root with the UI pool, six fixture maps, a
// level button piece, a book piece and button pictures btn1..28 / unbtn1..28; stand-ins for
// the windows the map opens; the map data a test chooses; a host that records its calls; and a
// loopback reading service for the bag and report requests.
class MainMapTest : public WindowTest {
 protected:
  MainMapTest() {
    RegisterUIButtonExtensionReader();
    RegisterToastReader();
    RegisterDialogBoxReader();
    engine::RegisterTweenPrefabReaders();
    engine::RegisterAnimationPrefabReaders();
    engine::RegisterPictureDecoders();
    RegisterMainMapReaders();
    // Comes before NetWorkManager::Init, so that a host call made from there on is recorded and
    // gets the local server's address.
    DefineHost();
    TextInfoConfig::Singleton()->Init();
    DataManager::Singleton()->Init();
    NetWorkManager::Singleton()->Init();
    engine::GameObject::Create("Main")->AddComponent<MainBehaviour>();
    AudioManager::Singleton()->Init();
    WriteResources();
    // The folder is filled before it becomes the root, and InitRoot follows so that whatever it
    // loads comes from these files.
    engine::Resources::SetRoot(resources_.path());
    root->InitRoot();
    // Drops messages logged during setup, so a test's log check sees just what the test caused.
    log.Clear();
  }

  void TearDown() override {
    // Runs frames until no request is open, so that a late reply can't reach windows or data
    // already torn down. EXPECT reports a request that doesn't finish but still lets the cleanup
    // below run.
    EXPECT_TRUE(FramesUntil(Client(), [] { return Client().pendingCount() == 0; }));
    // Playback stops while music_ is still alive; AudioManager was given a plain pointer to that
    // clip, which the fixture destroys after TearDown.
    AudioManager::Singleton()->StopAll(false);
    DialogBox::Destory();
    Toast::Destory();
    engine::Tweens::KillAll();
    DataManager::Singleton()->Init();
    WindowTest::TearDown();
  }

  static engine::HttpClient& Client() { return NetWorkManager::Singleton()->GetHttpClient(); }

  // Levels 1..28, each offering three stars; those before the user's level have `starhave`.
  void SetMap(int userPosition, const std::string& isFirstVisitMap = "0",
              const std::string& mapLock = "0", const std::string& starhave = "1") {
    std::vector<MessageData::MapDataJsonTypes::Map> levels;
    for (int task = 1; task <= 28; ++task) {
      MessageData::MapDataJsonTypes::Map level;
      level.task = std::to_string(task);
      level.stars = "3";
      // With the user at level 5, levels 1 to 4 get `starhave` and levels 5 to 28 get "0". Passing
      // "3" therefore makes the earlier levels full, as each offers three stars.
      level.starhave = task < userPosition ? starhave : "0";
      level.islock = "0";
      levels.push_back(level);
    }
    SetMapData(std::to_string(userPosition), isFirstVisitMap, mapLock, std::move(levels));
  }

  // Takes the raw strings for tests that need data SetMap can't make. A mapLock of nullopt leaves
  // the field absent, which is not the same as "0".
  void SetMapData(const std::string& userPosition, const std::string& isFirstVisitMap,
                  std::optional<std::string> mapLock,
                  std::vector<MessageData::MapDataJsonTypes::Map> levels) {
    auto reply = std::make_shared<MessageData::MapData>();
    reply->code = "99999";
    MessageData::MapDataJsonTypes::Data data;
    data.map = std::move(levels);
    data.userPosition = userPosition;
    data.mapLock = std::move(mapLock);
    data.isFirstVisitMap = isFirstVisitMap;
    reply->data = std::move(data);
    auto setting = std::make_shared<MapDataSetting>();
    setting->Deserialize(std::any(reply));
    DataManager::Singleton()->SetData(setting, false);
  }

  // Shown with the parameter, with one frame run.
  UIMainMapWindow* ShowMap(std::optional<bool> holdClouds = std::nullopt) {
    // Without a value ShowWindow is called with no parameter at all, so a test can tell that case
    // from an explicit false.
    auto* window = dynamic_cast<UIMainMapWindow*>(
        holdClouds ? manager.ShowWindow("UIMainMapWindow", *holdClouds)
                   : manager.ShowWindow("UIMainMapWindow"));
    StepFrames(1, 1.0 / 60);
    return window;
  }

  // A copy of the piece's template in the scene, as the pool would hand it out.
  engine::GameObject* Piece(const std::string& path) {
    // Made by Instantiate and not by the pool's Spawn, so the piece doesn't raise the pool's
    // spawnedCount. The path must name a template under the current root, since the result is
    // dereferenced at once.
    return engine::Instantiate(
        *engine::Resources::Load(path, engine::AssetKind::Template).As<engine::GameObject>(),
        &rootObject->transform());
  }

  std::vector<std::string> HostCalls(const std::string& method) const {
    std::vector<std::string> calls;
    // Keeps the calls that start with the prefix, in the order they were made. It is a prefix
    // match, so asking for "open" would also return a call to "openBag".
    for (const std::string& call : hostCalls)
      if (call.find("unity://method/" + method) == 0) calls.push_back(call);
    return calls;
  }

  void PlayMusic() {
    // The samples are all zero, so the clip is silent. music_ owns it because Play takes a plain
    // pointer, and the clip has to outlast the playback.
    music_ = std::make_unique<engine::AudioClip>(std::make_shared<const engine::ClipSamples>(
        engine::ClipSamples{100, 1, std::vector<float>(1000, 0.0f)}));
    music_->SetName("bgm");
    AudioManager::Singleton()->Play(music_.get(), true, 1, true);
  }

  LogCapture log;
  std::vector<std::string> hostCalls;
  // Requests with "user-bag" in their target get an empty bag; any other request gets the short
  // map reply. The handler uses nothing but the request, so it does not depend on the state of the
  // test.
  LoopbackServer server{[](const RecordedRequest& request) {
    if (request.target.find("user-bag") != std::string::npos)
      return LoopbackReply::Json(R"({"code":"99999","data":{"userCurrent":"3","map":[]}})");
    return LoopbackReply::Json(R"({"code":"99999","data":{"userPosition":"3"}})");
  }};

 private:
  // Stands in for the main application component that carries the sounds.
  class MainBehaviour : public engine::Cloneable<MainBehaviour, engine::Behaviour> {};

  void DefineHost() {
    activity_->DefineMethod("receiveFromU3d", [this](const std::string& call) {
      // The call is recorded before the answer is chosen, so "GetHost" calls show up in hostCalls
      // as well. Other calls are answered with an empty string.
      hostCalls.push_back(call);
      if (call.find("GetHost") != std::string::npos) return server.url("");
      return std::string();
    });
    host_->SetStaticField("cn.tavrone.reader.MainActivity", "m_instance", activity_);
    engine::SetHostBridge(host_);
  }

  void WriteResources() {
    const std::string assets = std::string(READINGMAP_ASSETS_DIR) + "/Resources/";
    for (const char* shipped : {"Prefabs/UI/UIMainMapWindow.json", "Prefabs/UI/UIPool/UIPool.json",
                                "Prefabs/UI/Common/DialogBox.json"}) {
      resources_.WriteFile(shipped, FileText(assets + shipped));
    }
    // The pictures of the window and the dialog box, which the build generates.
    const std::string generated = std::string(READINGMAP_GENERATED_ASSETS_DIR) + "/Resources/";
    for (const char* folder : {"Prefabs/Textures/Common", "Prefabs/Textures/MainMap"}) {
      for (const auto& entry : std::filesystem::directory_iterator(generated + folder)) {
        // The folder may hold other files beside the pictures; just the .png files are copied,
        // under the same relative path.
        if (entry.path().extension() != ".png") continue;
        resources_.WriteFile(std::string(folder) + "/" + entry.path().filename().string(),
                             FileText(entry.path().string()));
      }
    }
    const std::string standIn = R"({"transform": {"type": "RectTransform"},
                                    "components": [{"type": "ProbeWindow"}]})";
    for (const char* window :
         {"UIBeginReadWindow", "UIBuyDetailWindow", "UIUserBagWindow", "UIUserAbilityWindow"}) {
      resources_.WriteFile(std::string("Prefabs/UI/") + window + ".json", standIn);
    }
    for (std::size_t i = 0; i < JourneyMaps().size(); ++i) {
      // List indexes start at 0 and template names at 1, so index 0 is written as Map1Enum.json.
      const int number = static_cast<int>(i) + 1;
      resources_.WriteFile("Prefabs/UI/Items/Map" + std::to_string(number) + "Enum.json",
                           MapTemplate(number, JourneyMaps()[i]));
    }
    resources_.WriteFile("Prefabs/UI/Items/MapBtn.json", kMapBtnTemplate);
    resources_.WriteFile("Prefabs/Animation/bookmove.json", kBookMoveTemplate);
    WritePictures();
  }

  void WritePictures() {
    // Puts a file in the folder so that it exists before WritePng, which is handed a finished
    // path, writes into it.
    resources_.WriteFile("Prefabs/Textures/.keep", "");
    for (const std::string prefix : {"btn", "unbtn"}) {
      for (int n = 1; n <= 28; ++n) {
        const std::string name = prefix + std::to_string(n);
        engine::WritePng(engine::PixelData{1, 1, {255, 255, 255, 255}},
                         resources_.Child("Prefabs/Textures/" + name + ".png"));
        // Each picture has a template of the same path beside it: "unbtn2.json" holds an Image
        // whose sprite is "unbtn2", named without extension. The number range ends at 28, so a
        // number outside 1 to 28 has no picture, which the missing-picture test uses.
        resources_.WriteFile(
            "Prefabs/Textures/" + name + ".json",
            R"({"components": [{"type": "Image", "sprite": "Prefabs/Textures/)" + name + R"("}]})");
      }
    }
  }

  TempDir resources_;
  std::unique_ptr<engine::AudioClip> music_;
  // Created by their initialisers before the constructor body runs, so DefineHost can use both
  // right away.
  std::shared_ptr<engine::InProcessHost> host_ = std::make_shared<engine::InProcessHost>();
  std::shared_ptr<engine::HostObject> activity_ = std::make_shared<engine::HostObject>();
};
