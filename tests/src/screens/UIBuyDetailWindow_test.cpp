#include "screens/collection/UIBuyDetailWindow.h"

// Sections: fixture · first showing · tabs · sticky header · price and buying · leaving ·
// shipped pictures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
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
#include "engine/ui/texture.h"
#include "net/MessageData.h"
#include "resources/RTexture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "ui/UIButtonExtension.h"

namespace {

using engine::ListItem;
using testing::ElementsAre;
using testing::IsEmpty;

// ---- fixture ------------------------------------------------------------------------------------

// Stands in for the main application component that carries the sounds.
class MainBehaviour : public engine::Cloneable<MainBehaviour, engine::Behaviour> {};

// The tab pictures of the test resources are told apart by their width in pixels.
const std::map<int, std::string> kPictureByWidth{
    {1, "writetableleft"}, {2, "yellowlableright"}, {3, "yellowlableleft"}, {4, "writetableright"}};

// Gives the name behind the picture's pixel width, so a 3 pixel wide sprite reads as
// "yellowlableleft". A tab without image or sprite gives "none" and a width outside the table
// "unknown", so a failed comparison tells the two apart.
std::string PictureOf(const SelectItem& tab) {
  if (!tab.bg || !tab.bg->sprite()) return "none";
  auto found = kPictureByWidth.find(tab.bg->sprite()->pixels()->width);
  return found == kPictureByWidth.end() ? "unknown" : found->second;
}

// The wording that follows the number in a price. Reading it from the same configuration as the
// window keeps the tests independent of the actual text.
std::string MoneyText() {
  return TextInfoConfig::Singleton()->GetText(TEXT_TYPE::TEXT_INFO_MONEY_TEXT);
}

// The shipped window template beside a stand-in main map and tab pictures of known widths, a
// host that records its calls with the music's state at that moment (category 7), and the music
// "bgm" playing.
class BuyDetailWindowTest : public WindowTest {
 protected:
  // The order matters: the readers are registered before a template is loaded, and the resources
  // are written and made the root before the map window is shown, since its template is one of
  // them. The music starts last, once the audio manager is initialised.
  BuyDetailWindowTest() {
    RegisterUIButtonExtensionReader();
    engine::RegisterPictureDecoders();
    RegisterBuyDetailWindowReaders();
    DefineHost();
    TextInfoConfig::Singleton()->Init();
    DataManager::Singleton()->Init();
    RTexture::Singleton()->Clear();
    engine::GameObject::Create("Main")->AddComponent<MainBehaviour>();
    AudioManager::Singleton()->Init();
    WriteResources();
    engine::Resources::SetRoot(resources_.path());
    manager.ShowWindow("UIMainMapWindow");
    PlayMusic();
  }

  // Stops the music while the fixture still owns the clip, which is destroyed with the fixture
  // after this method. The pictures and data go too, because their singletons would carry them
  // into the next test.
  void TearDown() override {
    RTexture::Singleton()->Clear();
    AudioManager::Singleton()->StopAll(false);
    DataManager::Singleton()->Init();
    WindowTest::TearDown();
  }

  // Stores map data the way a server reply would arrive: the reply is wrapped in an any,
  // deserialised into a setting and handed to the data manager. Tests call it before Open.
  static void SetProduct(const std::string& productId, const std::string& productPrice) {
    auto reply = std::make_shared<MessageData::MapData>();
    reply->code = "99999";
    MessageData::MapDataJsonTypes::Data data;
    data.productId = productId;
    data.productPrice = productPrice;
    reply->data = std::move(data);
    auto setting = std::make_shared<MapDataSetting>();
    // The any holds the shared pointer to the reply, not the reply itself, and an any gives its
    // content back only under the exact type stored.
    setting->Deserialize(std::any(reply));
    DataManager::Singleton()->SetData(setting, false);
  }

  // Shows the window and runs one frame so the list has laid out its items before a test looks at
  // them. It checks with EXPECT because gtest's ASSERT macros work only in functions returning
  // void.
  UIBuyDetailWindow& Open() {
    auto* window = dynamic_cast<UIBuyDetailWindow*>(manager.ShowWindow("UIBuyDetailWindow"));
    EXPECT_NE(window, nullptr);
    StepFrames(1, 0.02);
    return *window;
  }

  // Moves the page `by` units down from its top and lets the list and the window follow.
  void ScrollTo(UIBuyDetailWindow& window, float by) {
    // The position is absolute, not added to the current one, so ScrollTo(window, 0) returns to
    // the top from anywhere and cases in a loop don't build on each other's offset.
    window.mIntroduction->content()->SetAnchoredPosition({0, by});
    StepFrames(1, 0.02);
  }

  static ListItem& Shown(const UIBuyDetailWindow& window, int index) {
    ListItem* item = window.mIntroduction->GetShownItemByIndex(index);
    EXPECT_NE(item, nullptr) << "item " << index << " is not shown";
    return *item;
  }

  // 0 at the page view's top, positive above it.
  static float TopOf(const UIBuyDetailWindow& window, int index) {
    // Corner 1 is an upper corner, so its y is the item's top edge. After scrolling by 120 the
    // first item gives 120.
    return window.mIntroduction->ItemCornersInViewport(Shown(window, index))[1].y;
  }

  // Invokes the listeners directly, without a hit test, so it also works for the header's tabs
  // while the header is hidden. A missing button ends this helper but not the calling test.
  static void Click(const engine::Ref<UIButtonExtension>& button) {
    ASSERT_TRUE(button);
    button->onClick()->Invoke();
  }

  static bool WindowShown(const std::string& name) {
    return UIManager::Singleton()->GetWindowActive(name);
  }

  // "<call string> bgm:<playing|stopped>" for every host call.
  std::vector<std::string> hostCalls;

  // Points at the copy in the temporary folder, so a test can rewrite the template without
  // touching the shipped one.
  std::string TemplatePath() const { return resources_.Child("Prefabs/UI/UIBuyDetailWindow.json"); }

 private:
  // The handler captures this fixture and answers by content: a call that mentions GetCategoryId
  // gets "7", other calls get an empty string.
  void DefineHost() {
    activity_->DefineMethod("receiveFromU3d", [this](const std::string& call) {
      // The music's state is read while the call is running. That is what lets a test prove the
      // order of a host call and the stopping of the music, which the final state alone could not
      // show.
      hostCalls.push_back(
          call + (AudioManager::Singleton()->IsPlay("bgm") ? " bgm:playing" : " bgm:stopped"));
      return call.find("GetCategoryId") != std::string::npos ? std::string("7") : std::string();
    });
    host_->SetStaticField("cn.tavrone.reader.MainActivity", "m_instance", activity_);
    engine::SetHostBridge(host_);
  }

  // The shipped template and the shipped pictures it shows (which the build generates).
  void WriteResources() {
    // The template comes from the source assets and the pictures from the build's output, so the
    // build has to have generated them before these tests run.
    const std::filesystem::path shipped = std::string(READINGMAP_ASSETS_DIR) + "/Resources";
    const std::filesystem::path generated =
        std::string(READINGMAP_GENERATED_ASSETS_DIR) + "/Resources";
    std::filesystem::create_directories(resources_.Child("Prefabs/UI"));
    std::filesystem::copy_file(shipped / "Prefabs/UI/UIBuyDetailWindow.json",
                               resources_.Child("Prefabs/UI/UIBuyDetailWindow.json"));
    for (const char* folder : {"Prefabs/Textures/Common", "Prefabs/Textures/Course"}) {
      std::filesystem::create_directories(resources_.Child(folder));
      std::filesystem::copy(generated / folder, resources_.Child(folder),
                            std::filesystem::copy_options::recursive);
    }
    // A map with nothing but a probe component, enough for the window manager to show and hide it
    // by name.
    resources_.WriteFile("Prefabs/UI/UIMainMapWindow.json",
                         R"({"transform": {"type": "RectTransform"},
                             "components": [{"type": "ProbeWindow"}]})");
    // Each tab picture gets a small template that names its sprite and a PNG beside it, both under
    // the same name.
    for (const auto& [width, name] : kPictureByWidth) {
      resources_.WriteFile(
          "Prefabs/Textures/" + name + ".json",
          R"({"components": [{"type": "Image", "sprite": "Prefabs/Textures/)" + name + R"("}]})");
      // One row of opaque white pixels at four bytes each: width 3 needs 12 bytes. Only the width
      // differs between the pictures, and PictureOf relies on it.
      engine::PixelData pixels{width, 1, std::vector<std::uint8_t>(4 * width, 255)};
      engine::WritePng(pixels, resources_.Child("Prefabs/Textures/" + name + ".png"));
    }
  }

  // The clip gets its name before it is played because the tests ask for it as "bgm". The audio
  // manager receives a raw pointer, so the fixture has to keep the clip alive while it plays.
  void PlayMusic() {
    music_ = std::make_unique<engine::AudioClip>(std::make_shared<const engine::ClipSamples>(
        engine::ClipSamples{100, 1, std::vector<float>(1000, 0.0f)}));
    music_->SetName("bgm");
    AudioManager::Singleton()->Play(music_.get(), true, 1, true);
  }

  TempDir resources_;
  std::unique_ptr<engine::AudioClip> music_;
  // Both objects are created by their initialisers, before the constructor's body runs, so
  // DefineHost can use them.
  std::shared_ptr<engine::InProcessHost> host_ = std::make_shared<engine::InProcessHost>();
  std::shared_ptr<engine::HostObject> activity_ = std::make_shared<engine::HostObject>();
};

// What a tab looks like, selected or not.
void ExpectStyle(const UIBuyDetailWindow& window, const SelectItem& tab, bool selected,
                 const std::string& picture) {
  // Text and outline share one expected colour, taken from the window's own fields, so the check
  // holds for template colours and default colours alike.
  const engine::Color expected(selected ? window.selectColor : window.unSelectColor);
  EXPECT_EQ(PictureOf(tab), picture);
  ASSERT_TRUE(tab.text);
  ASSERT_TRUE(tab.outline);
  ASSERT_TRUE(tab.line);
  // Both sides are converted to byte channels, so float rounding in the stored colour can't make
  // equal colours differ.
  EXPECT_EQ(engine::Color32(tab.text->color()), engine::Color32(expected));
  EXPECT_EQ(engine::Color32(tab.outline->effectColor()), engine::Color32(expected));
  // The line under a tab shows only for the selected one, which is why its colour is checked only
  // in that case.
  EXPECT_EQ(tab.line->gameObject().activeSelf(), selected);
  if (selected) {
    EXPECT_EQ(engine::Color32(tab.line->color()), engine::Color32(expected));
  }
}

// Both copies of each tab, the header's and the row's.
void ExpectTabs(const UIBuyDetailWindow& window, bool intro) {
  // The row's copies are optional, unlike the header's, and are dereferenced below, so their
  // absence has to end the check here.
  ASSERT_TRUE(window.jianjie1.has_value());
  ASSERT_TRUE(window.kecheng1.has_value());
  for (const SelectItem* tab : {&window.jianjie, &*window.jianjie1}) {
    SCOPED_TRACE("introduction tab");
    ExpectStyle(window, *tab, intro, intro ? "writetableleft" : "yellowlableleft");
  }
  // The two tabs are opposites: with intro false this one is expected selected with
  // "writetableright", while the introduction tab is unselected with "yellowlableleft".
  for (const SelectItem* tab : {&window.kecheng, &*window.kecheng1}) {
    SCOPED_TRACE("course-list tab");
    ExpectStyle(window, *tab, !intro, intro ? "yellowlableright" : "writetableright");
  }
}

// ---- first showing ------------------------------------------------------------------------------

TEST_F(BuyDetailWindowTest, TheFirstShowingShowsTheIntroductionFromTheTop) {
  UIBuyDetailWindow& window = Open();
  // The introduction has 7 items and the course list 6. Both begin with the title and the tab row,
  // so the item at index 2 is the first that tells the pages apart.
  EXPECT_TRUE(window.bShowIntro);
  EXPECT_EQ(window.mIntroduction->itemCount(), 7);
  EXPECT_EQ(Shown(window, 0).templateName(), "TittleItem");
  EXPECT_EQ(Shown(window, 1).templateName(), "BtnItem");
  EXPECT_EQ(Shown(window, 2).templateName(), "InBuyItem0");
  EXPECT_FLOAT_EQ(TopOf(window, 0), 0);
  EXPECT_TRUE(window.bgImage);
  // The template's own tab colours: pumpkin and cocoa, readable on the paper and marigold tabs.
  EXPECT_EQ(window.selectColor, (engine::Color32{181, 80, 11, 255}));
  EXPECT_EQ(window.unSelectColor, (engine::Color32{74, 46, 26, 255}));
  ExpectTabs(window, true);
  EXPECT_FALSE(window.mStickeyHeadItem->activeSelf());
}

TEST_F(BuyDetailWindowTest, ATemplateWithoutTabColoursKeepsTheDefaults) {
  const std::string path = TemplatePath();
  nlohmann::json page = nlohmann::json::parse(std::ifstream(path));
  // Erasing a key that an object lacks does nothing, so the loop needn't know which component
  // holds the colours.
  for (nlohmann::json& component : page["components"]) {
    component.erase("selectColor");
    component.erase("unSelectColor");
  }
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before Open reads it.
  std::ofstream(path) << page.dump();
  UIBuyDetailWindow& window = Open();
  EXPECT_EQ(window.selectColor, (engine::Color32{178, 110, 42, 255}));
  EXPECT_EQ(window.unSelectColor, (engine::Color32{255, 255, 255, 255}));
  ExpectTabs(window, true);
}

// ---- tabs ---------------------------------------------------------------------------------------

TEST_F(BuyDetailWindowTest, TheTabsSwitchBetweenTheIntroductionAndTheCourseList) {
  UIBuyDetailWindow& window = Open();
  // The first switch uses the row's tab and the way back the header's, so both copies are shown to
  // drive the same page and to be restyled together.
  Click(window.kecheng1->btn);
  EXPECT_FALSE(window.bShowIntro);
  EXPECT_EQ(window.mIntroduction->itemCount(), 6);
  EXPECT_EQ(Shown(window, 2).templateName(), "ContentItem0");
  ExpectTabs(window, false);

  Click(window.jianjie.btn);
  EXPECT_TRUE(window.bShowIntro);
  EXPECT_EQ(window.mIntroduction->itemCount(), 7);
  EXPECT_EQ(Shown(window, 2).templateName(), "InBuyItem0");
  ExpectTabs(window, true);
}

TEST_F(BuyDetailWindowTest, TappingTheSelectedTabChangesNothing) {
  UIBuyDetailWindow& window = Open();
  // Scrolling first makes a needless refresh visible: at offset 0 the page would look the same
  // with or without one.
  ScrollTo(window, 120);
  Click(window.jianjie1->btn);
  Click(window.jianjie.btn);
  StepFrames(1, 0.02);
  EXPECT_FLOAT_EQ(TopOf(window, 0), 120) << "a refresh would have moved the page to its top";
  EXPECT_EQ(window.mIntroduction->itemCount(), 7);
  ExpectTabs(window, true);
}

const struct {
  const char* name;
  // Measured against a title 420 units high. At 410 there are 10 units left and the switch returns
  // to the top; at 416 only 4 are left, which counts as gone, so the tab row, item 1, lands at the
  // top instead.
  float scrolledBy;
  // The item whose top is at the page view's top after the switch.
  int atTop;
} kSwitchCases[] = {
    {"TitleFullyVisible", 0, 0},      {"TitlePartlyScrolled", 200, 0},
    {"TitleAlmostGone", 410, 0},      {"TitleGoneButForTheTolerance", 416, 1},
    {"TitleScrolledFarAway", 900, 1},
};

TEST_F(BuyDetailWindowTest, ASwitchReturnsToTheTopUnlessTheTitleHadScrolledAway) {
  UIBuyDetailWindow& window = Open();
  const float titleHeight = Shown(window, 0).rectTransform().rect().height;
  ASSERT_FLOAT_EQ(titleHeight, 420) << "the cases are made for this title block";
  // The cases share one window, so the page alternates: the first goes from introduction to course
  // list, the second back, and so on. Each clicks the tab that isn't selected, because the
  // selected one would do nothing.
  for (const auto& c : kSwitchCases) {
    SCOPED_TRACE(c.name);
    ScrollTo(window, c.scrolledBy);
    if (window.bShowIntro) {
      Click(window.kecheng.btn);
    } else {
      Click(window.jianjie.btn);
    }
    StepFrames(1, 0.02);
    EXPECT_FLOAT_EQ(TopOf(window, c.atTop), 0);
  }
}

// ---- sticky header ------------------------------------------------------------------------------

const struct {
  const char* name;
  // The tab row starts 420 units down, below the title. At 420 it sits exactly at the top and the
  // header stays hidden; at 450 it is 30 units above and the header takes over.
  float scrolledBy;
  bool headerShown;
} kHeaderCases[] = {
    {"AtTheTop", 0, false},
    {"RowAlmostAtTheTop", 400, false},
    {"RowExactlyAtTheTop", 420, false},
    {"RowPassedTheTop", 450, true},
    {"RowOutOfView", 2000, true},
    {"BackAtTheTop", 0, false},
};

TEST_F(BuyDetailWindowTest, TheHeaderSticksOnlyWhileTheTabRowIsAboveThePageTop) {
  UIBuyDetailWindow& window = Open();
  // The order of the cases counts: the last one scrolls back from 2000 to 0 on the same window and
  // so checks that the header also disappears again.
  for (const auto& c : kHeaderCases) {
    SCOPED_TRACE(c.name);
    ScrollTo(window, c.scrolledBy);
    EXPECT_EQ(window.mStickeyHeadItem->activeSelf(), c.headerShown);
  }
}

// Guards the link between scrolling and the header across hiding and showing. The first reference
// stays in use after the second Open, which relies on the manager reusing the same window object.
TEST_F(BuyDetailWindowTest, TheHeaderFollowsTheScrollAfterTheWindowWasShownAgain) {
  UIBuyDetailWindow& window = Open();
  manager.HideWindow("UIBuyDetailWindow");
  StepFrames(1, 0.02);
  Open();
  ScrollTo(window, 450);
  EXPECT_TRUE(window.mStickeyHeadItem->activeSelf());
  ScrollTo(window, 0);
  EXPECT_FALSE(window.mStickeyHeadItem->activeSelf());
}

TEST_F(BuyDetailWindowTest, TheHeaderTabsSwitchThePageToo) {
  UIBuyDetailWindow& window = Open();
  // At 900 the row is 480 units above the top, so the header shows. The switch then puts the row
  // at offset 0, which no longer counts as above the top, and the header has to hide.
  ScrollTo(window, 900);
  ASSERT_TRUE(window.mStickeyHeadItem->activeSelf());
  Click(window.kecheng.btn);
  StepFrames(1, 0.02);
  EXPECT_EQ(window.mIntroduction->itemCount(), 6);
  EXPECT_FLOAT_EQ(TopOf(window, 1), 0);
  EXPECT_FALSE(window.mStickeyHeadItem->activeSelf()) << "the row itself is at the top now";
}

// ---- price and buying ---------------------------------------------------------------------------

TEST_F(BuyDetailWindowTest, BothPriceTextsShowTheProductPrice) {
  SetProduct("course-1", "30");
  UIBuyDetailWindow& window = Open();
  ASSERT_TRUE(window.moneyText);
  EXPECT_EQ(window.moneyText->text(), "30" + MoneyText());
  EXPECT_EQ(window.moneyTextBtn->text(), "30" + MoneyText());
}

TEST_F(BuyDetailWindowTest, BuyingHandsTheProductToTheHostThenShowsTheMapAndStopsTheMusic) {
  SetProduct("course-1", "30");
  UIBuyDetailWindow& window = Open();
  // The map is hidden beforehand, so finding it shown at the end proves that buying brought it up.
  manager.HideWindow("UIMainMapWindow");
  window.OnBuyClick();
  // The category answered by the first call, 7, reappears in the second, so the order is fixed.
  // Both entries say the music was playing, while it is stopped at the end: it stops after the
  // host has been told.
  EXPECT_THAT(hostCalls,
              ElementsAre("unity://method/GetCategoryId bgm:playing",
                          "unity://method/OnBuy?CategoryId=7&ProductId=course-1&Price=30 "
                          "bgm:playing"));
  EXPECT_FALSE(WindowShown("UIBuyDetailWindow"));
  EXPECT_TRUE(WindowShown("UIMainMapWindow"));
  EXPECT_FALSE(AudioManager::Singleton()->IsPlay("bgm"));
}

TEST_F(BuyDetailWindowTest, WithoutMapDataThePriceIsTheDefaultAndBuyingDoesNothing) {
  // Undoes the constructor's Init. Without map data the price falls back to 99, and a purchase
  // must not even ask the host for the category, hence no recorded calls at all.
  DataManager::Singleton()->Clear();
  UIBuyDetailWindow& window = Open();
  EXPECT_EQ(window.moneyText->text(), "99" + MoneyText());
  EXPECT_EQ(window.moneyTextBtn->text(), "99" + MoneyText());
  window.OnBuyClick();
  EXPECT_THAT(hostCalls, IsEmpty());
  EXPECT_TRUE(WindowShown("UIBuyDetailWindow"));
  EXPECT_TRUE(AudioManager::Singleton()->IsPlay("bgm"));
}

// ---- leaving ------------------------------------------------------------------------------------

TEST_F(BuyDetailWindowTest, TheBackKeyAndTheCloseButtonReturnToTheMap) {
  const struct {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; each receives the
    // window it has to leave.
    void (*leave)(UIBuyDetailWindow&);
  } cases[] = {
      {"EscapeBroadcast", [](UIBuyDetailWindow&) { UIManager::Singleton()->BroadCast("Escape"); }},
      {"CloseButton",
       [](UIBuyDetailWindow& window) {
         auto* back = window.transform().Find("TopBar/BackBtn");
         ASSERT_NE(back, nullptr);
         back->gameObject().GetComponent<UIButtonExtension>()->onClick()->Invoke();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UIBuyDetailWindow& window = Open();
    // Hidden again for each case, since the previous one brought the map back and would otherwise
    // satisfy the check below.
    manager.HideWindow("UIMainMapWindow");
    c.leave(window);
    StepFrames(1, 0.02);
    EXPECT_FALSE(WindowShown("UIBuyDetailWindow"));
    EXPECT_TRUE(WindowShown("UIMainMapWindow"));
  }
}

// The counterpart of the Escape case: the window hears broadcasts by name and must ignore one it
// doesn't know.
TEST_F(BuyDetailWindowTest, OtherBroadcastsLeaveTheWindowOpen) {
  Open();
  manager.BroadCast("Refresh");
  EXPECT_TRUE(WindowShown("UIBuyDetailWindow"));
}

TEST_F(BuyDetailWindowTest, TheSelectedTabSurvivesLeavingAndComingBack) {
  UIBuyDetailWindow& window = Open();
  Click(window.kecheng1->btn);
  window.ToBack();
  StepFrames(1, 0.02);
  UIBuyDetailWindow& again = Open();
  // The same object comes back, so the selected page is state kept in the window, and showing it
  // must not reset that state.
  EXPECT_EQ(&again, &window);
  EXPECT_FALSE(again.bShowIntro);
  EXPECT_EQ(again.mIntroduction->itemCount(), 6);
  ExpectTabs(again, false);
}

// ---- shipped pictures ---------------------------------------------------------------------------

TEST_F(BuyDetailWindowTest, TheShippedTabPicturesArePlainImages) {
  // Switches from the fixture's made-up pictures to the real assets. The texture cache is emptied
  // afterwards so that nothing loaded from the temporary folder is served again.
  engine::Resources::SetRoot(std::string(READINGMAP_ASSETS_DIR) + "/Resources");
  RTexture::Singleton()->Clear();
  LogCapture log;
  for (const char* name :
       {"writetableleft", "yellowlableright", "yellowlableleft", "writetableright"}) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(RTexture::Singleton()->LoadSprite(name));
  }
  // Loading may fail without throwing, so the error log is checked as well as the absence of
  // exceptions.
  EXPECT_THAT(log.texts(engine::LogType::Error), IsEmpty()) << "each one was found";
}

}  // namespace
