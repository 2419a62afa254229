/*
 * Shows the window that starts a level and checks what it displays and what its button does. Each
 * test puts map data into the DataManager, shows a level, and reads the window's fields or clicks
 * the button. The user's position and the map lock decide between three outcomes of a click: the
 * host is told to begin reading, a toast gives the reason for the lock, or the course window
 * opens. Book covers come from a loopback server whose replies can be held back, which makes the
 * time before a cover arrives visible.
 */
#include "screens/map/UIBeginReadWindow.h"

// Sections: fixture · lock and label · items · begin · covers · missing data.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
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
#include "engine/resources/material.h"
#include "engine/resources/picture_decoder.h"
#include "engine/tween/tween_prefab_reader.h"
#include "engine/ui/texture.h"
#include "net/MessageData.h"
#include "net/NetWorkManager.h"
#include "resources/RMaterial.h"
#include "resources/RTexture.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "ui/Toast.h"
#include "ui/UIButtonExtension.h"

namespace {

using MessageData::MapDataJsonTypes::Book;
using MessageData::MapDataJsonTypes::Item;
using MessageData::MapDataJsonTypes::Map;
using testing::ElementsAre;
using testing::IsEmpty;

// ---- fixture ------------------------------------------------------------------------------------

// Stands in for the main application component that carries the sounds.
class MainBehaviour : public engine::Cloneable<MainBehaviour, engine::Behaviour> {};

// The values fill placeholders such as "%1"; left out, the text is looked up without any.
std::string Label(TEXT_TYPE key, std::optional<std::vector<std::any>> values = {}) {
  return TextInfoConfig::Singleton()->GetText(key, values);
}

// The day title as the text table writes it, its blanks no-break spaces.
std::string DayTitle(int day) {
  return "第\u00A0" + std::to_string(day) + "\u00A0天";
}

// isWear is text, as in the server's reply: "1" gets the rare mark in the window and "0" does not.
Item AwardItem(std::string id, std::string name, std::string isWear) {
  Item item;
  item.itemId = std::move(id);
  item.itemName = std::move(name);
  item.isWear = std::move(isWear);
  return item;
}

Book CoverBook(std::string name, std::string coverUrl) {
  Book book;
  book.bookName = std::move(name);
  book.coverUrl = std::move(coverUrl);
  return book;
}

// Builds the record of one level. The task number goes in as text, and the description is made
// from it so that a test can tell whose text is shown.
Map Level(int task, std::vector<Item> items = {}, std::vector<Book> books = {}) {
  Map level;
  level.task = std::to_string(task);
  level.taskInfo = "读完第" + std::to_string(task) + "本书";
  level.items = std::move(items);
  level.books = std::move(books);
  return level;
}

// The shipped window over the window fixture's root, with the map data a test chooses, a host
// that records its calls with the window's state at that moment, stand-ins for the map and the
// course windows, the music "bgm" playing, and a loopback server for the covers.
class BeginReadWindowTest : public WindowTest {
 protected:
  BeginReadWindowTest() {
    RegisterUIButtonExtensionReader();
    RegisterToastReader();
    engine::RegisterTweenPrefabReaders();
    engine::RegisterPictureDecoders();
    RegisterBeginReadWindowReaders();
    DefineHost();
    TextInfoConfig::Singleton()->Init();
    DataManager::Singleton()->Init();
    NetWorkManager::Singleton()->Init();
    RTexture::Singleton()->Clear();
    engine::GameObject::Create("Main")->AddComponent<MainBehaviour>();
    AudioManager::Singleton()->Init();
    AddStandInWindows();
    engine::Resources::SetRoot(std::string(READINGMAP_ASSETS_DIR) + "/Resources");
    PlayMusic();
  }

  // Replies still held, for instance after a failed assertion, are released first; otherwise the
  // client would have requests that cannot settle. The singletons are then emptied, since they
  // outlive the test.
  void TearDown() override {
    server.ReleaseReplies();
    EXPECT_TRUE(FramesUntilSettled(Client()));
    RTexture::Singleton()->Clear();
    AudioManager::Singleton()->StopAll(false);
    Toast::Destory();
    DataManager::Singleton()->Init();
    WindowTest::TearDown();
  }

  static engine::HttpClient& Client() { return NetWorkManager::Singleton()->GetHttpClient(); }

  // Passes the data through MapDataSetting's own Deserialize, as a reply from the server would go,
  // so the position, lock and length are text here too. Calling it again within a test replaces
  // the earlier map.
  void SetMap(const std::string& userPosition, const std::string& mapLock,
              const std::string& currentLength, std::vector<Map> levels) {
    auto reply = std::make_shared<MessageData::MapData>();
    reply->code = "99999";
    MessageData::MapDataJsonTypes::Data data;
    data.map = std::move(levels);
    data.userPosition = userPosition;
    data.mapLock = mapLock;
    data.currentLength = currentLength;
    reply->data = std::move(data);
    auto setting = std::make_shared<MapDataSetting>();
    setting->Deserialize(std::any(reply));
    DataManager::Singleton()->SetData(setting, false);
  }

  // Shown, with its show tween over.
  UIBeginReadWindow* ShowLevel(std::int32_t level) {
    auto* window = dynamic_cast<UIBeginReadWindow*>(manager.ShowWindow("UIBeginReadWindow", level));
    StepFrames(1, 0.3);
    return window;
  }

  // Through the listener the template binds to the button.
  static void Click(UIBeginReadWindow& window) { window.mBeginBtn->onClick()->Invoke(); }

  // The texts waiting in the toast, in order; empty when no toast exists.
  std::vector<std::string> Toasts() const {
    std::vector<std::string> texts;
    if (Toast* toast = Toast::Singleton()) {
      for (const ToastData& data : toast->toastDatas) texts.push_back(data.m_sText);
    }
    return texts;
  }

  static bool WindowShown(const std::string& name) {
    return UIManager::Singleton()->GetWindowActive(name);
  }

  // "<call string> window:<shown|hidden> bgm:<playing|stopped>" for every host call.
  std::vector<std::string> hostCalls;
  // Each test has its own server, so its count of requests starts at zero.
  LoopbackServer server;

 private:
  void DefineHost() {
    // The state is read inside the call, because the order of hiding, calling and stopping the
    // music could not be seen afterwards.
    activity_->DefineMethod("receiveFromU3d", [this](const std::string& call) {
      hostCalls.push_back(
          call + (WindowShown("UIBeginReadWindow") ? " window:shown" : " window:hidden") +
          (AudioManager::Singleton()->IsPlay("bgm") ? " bgm:playing" : " bgm:stopped"));
      // Only the category question gets an answer. The "7" must turn up again as CategoryId in the
      // call that begins the reading.
      return call.find("GetCategoryId") != std::string::npos ? std::string("7") : std::string();
    });
    // The static field is where the window's calls find the activity, so it is filled before the
    // bridge is put in place.
    host_->SetStaticField("cn.tavrone.reader.MainActivity", "m_instance", activity_);
    engine::SetHostBridge(host_);
  }

  // The map shown and the course window known, both from templates of their own.
  void AddStandInWindows() {
    // One template serves both windows: a bare rectangle with a probe component, enough to be
    // shown and hidden.
    const std::string standIn = R"({"transform": {"type": "RectTransform"},
                                    "components": [{"type": "ProbeWindow"}]})";
    standIns_.WriteFile("Prefabs/UI/UIMainMapWindow.json", standIn);
    standIns_.WriteFile("Prefabs/UI/UIBuyDetailWindow.json", standIn);
    engine::Resources::SetRoot(standIns_.path());
    // The map is shown but the course window is only made known, so a test can see the one close
    // and the other open.
    manager.ShowWindow("UIMainMapWindow");
    manager.AddWindow("UIBuyDetailWindow", true);
  }

  void PlayMusic() {
    // The audio manager gets a plain pointer, so the fixture owns the clip; TearDown stops the
    // sounds before the members are destroyed.
    music_ = std::make_unique<engine::AudioClip>(std::make_shared<const engine::ClipSamples>(
        engine::ClipSamples{100, 1, std::vector<float>(1000, 0.0f)}));
    // The name is what IsPlay("bgm") looks for.
    music_->SetName("bgm");
    AudioManager::Singleton()->Play(music_.get(), true, 1, true);
  }

  TempDir standIns_;
  std::unique_ptr<engine::AudioClip> music_;
  // Member initialisers run before the constructor's body, so the host and the activity exist when
  // DefineHost uses them.
  std::shared_ptr<engine::InProcessHost> host_ = std::make_shared<engine::InProcessHost>();
  std::shared_ptr<engine::HostObject> activity_ = std::make_shared<engine::HostObject>();
};

// ---- lock and label -----------------------------------------------------------------------------

const struct {
  const char* name;
  // The last level open to the user: with "5", level 5 is open and level 6 is locked.
  const char* userPosition;
  // "1" locks every tested level but the first, whatever the position: level 2 is locked although
  // the user stands at 5.
  const char* mapLock;
  std::int32_t level;
  TEXT_TYPE label;
  bool bLock;
  // Tells the two locks apart. Level 7 is shut by both, and the map lock wins: it decides the
  // label.
  bool bMapLock;
} kLockCases[] = {
    {"TheLevelAtThePositionIsOpen", "5", "0", 5, TEXT_TYPE::TEXT_INFO_BEGIN_READ_TEXT, false,
     false},
    {"ALevelBelowThePositionIsOpen", "5", "0", 1, TEXT_TYPE::TEXT_INFO_BEGIN_READ_TEXT, false,
     false},
    {"TheLevelBeyondThePositionIsLocked", "5", "0", 6, TEXT_TYPE::TEXT_INFO_UNLOCK_TEXT, true,
     false},
    {"ALockedMapKeepsTheFirstLevelOpen", "5", "1", 1, TEXT_TYPE::TEXT_INFO_BEGIN_READ_TEXT, false,
     false},
    {"ALockedMapLocksTheSecondLevel", "5", "1", 2, TEXT_TYPE::TEXT_INFO_CLICK_UNLOCK_TEXT, true,
     true},
    {"ALockedMapAlsoLocksLevelsBeyondThePosition", "5", "1", 7,
     TEXT_TYPE::TEXT_INFO_CLICK_UNLOCK_TEXT, true, true},
};

TEST_F(BeginReadWindowTest, TheLockOfTheLevelDecidesTheButton) {
  for (const auto& c : kLockCases) {
    SCOPED_TRACE(c.name);
    // The map holds a record for every level in the table, so only the lock differs between the
    // cases.
    SetMap(c.userPosition, c.mapLock, "5", {Level(1), Level(2), Level(5), Level(6), Level(7)});
    UIBeginReadWindow* window = ShowLevel(c.level);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->taskID, c.level);
    EXPECT_EQ(window->mBtnText->text(), Label(c.label));
    EXPECT_EQ(window->bLock, c.bLock);
    EXPECT_EQ(window->bMapLock, c.bMapLock);
    // Hidden so that the next case is a fresh show, which has to work out the lock again.
    manager.HideWindow("UIBeginReadWindow");
  }
}

TEST_F(BeginReadWindowTest, TheTitleNamesTheDayAndTheDescriptionTheTask) {
  // Level 6 is locked here, and its title and description are shown all the same.
  SetMap("5", "0", "5", {Level(6)});
  UIBeginReadWindow* window = ShowLevel(6);
  EXPECT_EQ(window->mTittle->text(), DayTitle(6));
  EXPECT_EQ(window->mDes->text(), "读完第6本书");
}

// ---- items --------------------------------------------------------------------------------------

TEST_F(BeginReadWindowTest, AnOpenLevelNamesItsItemsAndMarksTheRareOnes) {
  SetMap("5", "0", "5",
         {Level(5, {AwardItem("11", "金色书签", "1"), AwardItem("12", "小书包", "0")})});
  UIBeginReadWindow* window = ShowLevel(5);
  // The window has three slots however many items the level gives, and hides those left over.
  ASSERT_EQ(window->items.size(), 3u);
  const ReadItem& rare = window->items[0];
  const ReadItem& plain = window->items[1];
  EXPECT_TRUE(rare.rootObj->gameObject().activeSelf());
  EXPECT_TRUE(rare.image1->gameObject().activeSelf());
  EXPECT_EQ(rare.text->text(), "金色书签");
  // No material means the item's picture is drawn in its own colours, not as a silhouette.
  EXPECT_FALSE(rare.image->material());
  EXPECT_TRUE(plain.rootObj->gameObject().activeSelf());
  EXPECT_FALSE(plain.image1->gameObject().activeSelf());
  EXPECT_EQ(plain.text->text(), "小书包");
  EXPECT_FALSE(window->items[2].rootObj->gameObject().activeSelf()) << "two items, three slots";
}

TEST_F(BeginReadWindowTest, ALockedLevelShowsSilhouettesUntilItOpens) {
  const std::vector<Item> awards{AwardItem("11", "金色书签", "1"), AwardItem("12", "小书包", "0")};
  // Both levels give the same items, so a difference in the slots can come only from the lock.
  SetMap("5", "0", "5", {Level(5, awards), Level(6, awards)});
  UIBeginReadWindow* window = ShowLevel(6);
  for (int i = 0; i < 2; ++i) {
    const ReadItem& slot = window->items[i];
    ASSERT_TRUE(slot.image->material());
    // The slots use the one material that RMaterial hands out for this name, not a copy of it.
    EXPECT_EQ(slot.image->material(), RMaterial::Singleton()->Load("singlecolor"));
    EXPECT_EQ(slot.image->material()->shader->shaderName, "UI/SingleColor");
    EXPECT_EQ(slot.text->text(), Label(TEXT_TYPE::TEXT_INFO_UNKNOW_0_TEXT));
  }

  manager.HideWindow("UIBeginReadWindow");
  window = ShowLevel(5);
  // The slots are reused, so showing an open level has to take the silhouette off again and put
  // the name back.
  EXPECT_FALSE(window->items[0].image->material());
  EXPECT_EQ(window->items[0].text->text(), "金色书签");
}

// ---- begin --------------------------------------------------------------------------------------

TEST_F(BeginReadWindowTest, BeginningHidesTheWindowHandsTheLevelToTheHostAndStopsTheMusic) {
  SetMap("5", "0", "5", {Level(5)});
  Click(*ShowLevel(5));
  // The category is asked for first because its answer goes into the second call. The window is
  // already hidden at both calls, while the music stops only after them.
  EXPECT_THAT(hostCalls,
              ElementsAre("unity://method/GetCategoryId window:hidden bgm:playing",
                          "unity://method/OnBeginRead?CategoryId=7&TaskID=5 window:hidden "
                          "bgm:playing"));
  EXPECT_FALSE(AudioManager::Singleton()->IsPlay("bgm"));
  EXPECT_THAT(Toasts(), IsEmpty());
}

const struct {
  const char* name;
  // Compared with level 6: a length of 6 or 9 reaches the level and gives one text, while 5 falls
  // short and gives the other, which names the level.
  const char* currentLength;
  TEXT_TYPE toast;
  // Fills the toast's "%1"; absent for a toast without values.
  std::optional<int> level;
} kLockedClickCases[] = {
    {"ReachedButNotYetReadUpTo", "6", TEXT_TYPE::TEXT_INFO_UNLOCK_POP_1_TEXT, std::nullopt},
    {"WellWithinTheCourse", "9", TEXT_TYPE::TEXT_INFO_UNLOCK_POP_1_TEXT, std::nullopt},
    {"BeyondTheCourseSoFar", "5", TEXT_TYPE::TEXT_INFO_UNLOCK_POP_0_TEXT, 6},
};

TEST_F(BeginReadWindowTest, ALevelBeyondThePositionSaysWhyItIsNotOpen) {
  for (const auto& c : kLockedClickCases) {
    SCOPED_TRACE(c.name);
    SetMap("5", "0", c.currentLength, {Level(6)});
    Click(*ShowLevel(6));
    std::optional<std::vector<std::any>> values;
    // The level goes in as an int, and the expected text is built by the same table the window
    // uses.
    if (c.level) values = std::vector<std::any>{*c.level};
    EXPECT_THAT(Toasts(), ElementsAre(Label(c.toast, values)));
    // The click closes the window even though the level stays locked.
    EXPECT_FALSE(WindowShown("UIBeginReadWindow"));
    EXPECT_THAT(hostCalls, IsEmpty());
    // Removes the toast, or the next case would find this one's text still in the list.
    Toast::Destory();
  }
}

TEST_F(BeginReadWindowTest, ALevelLockedBehindTheCourseOpensTheCourseAndHidesTheMap) {
  // Level 2 lies below position 5, so the map lock alone keeps it shut.
  SetMap("5", "1", "5", {Level(2)});
  Click(*ShowLevel(2));
  EXPECT_TRUE(WindowShown("UIBuyDetailWindow"));
  EXPECT_FALSE(WindowShown("UIMainMapWindow"));
  EXPECT_FALSE(WindowShown("UIBeginReadWindow"));
  EXPECT_THAT(hostCalls, IsEmpty());
  // No reading begins, so the music plays on behind the course window.
  EXPECT_TRUE(AudioManager::Singleton()->IsPlay("bgm"));
}

// ---- covers -------------------------------------------------------------------------------------

TEST_F(BeginReadWindowTest, TheSameCoverIsFetchedOnceAndANewOneShowsLoadingUntilItArrives) {
  engine::PixelData red{2, 2, {}};
  // Four pixels of four bytes each fill the 2 by 2 picture.
  for (int i = 0; i < 4; ++i) red.rgba.insert(red.rgba.end(), {200, 0, 0, 255});
  const std::vector<std::uint8_t> png = engine::EncodePng(red);
  // The same picture answers every address, so a new cover is told by its address and the number
  // of requests, not by its look.
  server.SetHandler([body = std::string(png.begin(), png.end())](const RecordedRequest&) {
    return LoopbackReply::Text(200, body);
  });
  // Levels 4 and 5 share a cover address and level 6 has another, so three shows should need two
  // fetches.
  SetMap("5", "0", "5",
         {Level(4, {}, {CoverBook("小王子", server.url("/covers/a.png"))}),
          Level(5, {}, {CoverBook("小王子", server.url("/covers/a.png"))}),
          Level(6, {}, {CoverBook("夏洛的网", server.url("/covers/b.png"))})});
  // Held, so the cover cannot arrive before it is looked at, however fast the server is.
  server.HoldReplies();
  UIBeginReadWindow* window = ShowLevel(4);
  // The window reuses its slots, so this one pointer follows the first book through all three
  // shows.
  auto* book = window->books[0]->gameObject().GetComponent<BookItem>();
  ASSERT_NE(book, nullptr);
  ASSERT_TRUE(book->image->texture());
  EXPECT_EQ(book->image->texture()->name(), "loading");
  server.ReleaseReplies();
  ASSERT_TRUE(FramesUntilSettled(Client()));
  // Kept as an address, to check below that the next level shows the very same texture and not an
  // equal one.
  const engine::Texture* cover = book->image->texture().get();
  ASSERT_NE(cover, nullptr);
  // The served picture is 2 wide, so 140 is a size the window gives it after it has arrived.
  EXPECT_EQ(cover->width(), 140);
  EXPECT_EQ(book->text->text(), "小王子");
  EXPECT_FALSE(window->books[1]->gameObject().activeSelf()) << "one book, three slots";

  manager.HideWindow("UIBeginReadWindow");
  ShowLevel(5);
  EXPECT_EQ(book->image->texture().get(), cover);
  // Checked right after the show: a second fetch would still be waiting here or be counted at the
  // end.
  EXPECT_EQ(Client().pendingCount(), 0u);

  server.HoldReplies();
  manager.HideWindow("UIBeginReadWindow");
  ShowLevel(6);
  // The loading picture must last over several frames, for as long as the reply is held.
  StepFrames(3, 0.1);
  ASSERT_TRUE(book->image->texture());
  EXPECT_EQ(book->image->texture()->name(), "loading");
  server.ReleaseReplies();
  ASSERT_TRUE(FramesUntilSettled(Client()));
  // The loading picture has made way, which together with the stored address below shows that the
  // second cover was taken in.
  EXPECT_NE(book->image->texture()->name(), "loading");
  EXPECT_EQ(book->strUrl, server.url("/covers/b.png"));
  EXPECT_EQ(book->text->text(), "夏洛的网");
  EXPECT_EQ(server.requests().size(), 2u);
}

// ---- missing data -------------------------------------------------------------------------------

TEST_F(BeginReadWindowTest, ALevelWithoutARecordGetsItsTitleAndEmptySlots) {
  // Only level 5 has a record. It is shown first so that its item fills a slot, which the show of
  // level 4 must then empty.
  SetMap("5", "0", "5", {Level(5, {AwardItem("11", "金色书签", "1")})});
  UIBeginReadWindow* window = ShowLevel(5);
  manager.HideWindow("UIBeginReadWindow");
  window = ShowLevel(4);
  EXPECT_EQ(window->map, nullptr);
  EXPECT_EQ(window->mTittle->text(), DayTitle(4));
  EXPECT_EQ(window->mDes->text(), "");
  // The lock needs only the position, so level 4, below 5, gets the open label without a record.
  EXPECT_EQ(window->mBtnText->text(), Label(TEXT_TYPE::TEXT_INFO_BEGIN_READ_TEXT));
  for (const ReadItem& slot : window->items) EXPECT_FALSE(slot.rootObj->gameObject().activeSelf());
  for (const auto& slot : window->books) EXPECT_FALSE(slot->gameObject().activeSelf());
}

TEST_F(BeginReadWindowTest, WithoutMapDataTheWindowKeepsItsLastContentsAndDecision) {
  SetMap("5", "0", "5", {Level(5), Level(6)});
  // Leaves the window with level 6's title and its locked state, which the later show must not
  // change.
  ShowLevel(6);
  manager.HideWindow("UIBeginReadWindow");
  // Drops the map data altogether, unlike the test before, where only the level's record is
  // absent.
  DataManager::Singleton()->Clear();
  UIBeginReadWindow* window = ShowLevel(5);
  // The level number comes from the show's parameter and does change; the title, the lock and the
  // label stay those of level 6.
  EXPECT_EQ(window->taskID, 5);
  EXPECT_EQ(window->mTittle->text(), DayTitle(6));
  EXPECT_TRUE(window->bLock);
  EXPECT_EQ(window->mBtnText->text(), Label(TEXT_TYPE::TEXT_INFO_UNLOCK_TEXT));
  // Level 5 was open in the dropped data, but the click follows the kept lock, so no reading
  // begins.
  Click(*window);
  EXPECT_THAT(Toasts(), IsEmpty()) << "no map data to say why";
  EXPECT_THAT(hostCalls, IsEmpty());
}

}  // namespace
