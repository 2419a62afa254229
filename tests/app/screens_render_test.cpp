/*
 * Opens windows of the shipped scene with fixed data, steps the frames by hand and compares what
 * is drawn with stored pictures. Each entry of a table gives one picture test: its function brings
 * up the screen, and the shared test body lets the animations finish before comparing. A separate
 * test measures positions on the course page instead of comparing pictures. The course must be in
 * the DataManager before its window opens, and it is reset after each test.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "ShippedSceneFixture.h"
#include "data/DataManager.h"
#include "data/MapDataSetting.h"
#include "engine/ui/rect_transform.h"
#include "engine/widgets/list_view.h"
#include "net/MessageData.h"
#include "screens/collection/UIBuyDetailWindow.h"
#include "ui/UIButtonExtension.h"
#include "ui/UIManager.h"

namespace {

// The map reply's course: product 9001 at 30.
void SetCourse() {
  auto reply = std::make_shared<MessageData::MapData>();
  reply->code = "99999";
  MessageData::MapDataJsonTypes::Data data;
  data.productId = "9001";
  data.productPrice = "30";
  reply->data = std::move(data);
  auto setting = std::make_shared<MapDataSetting>();
  setting->Deserialize(std::any(reply));
  DataManager::Singleton()->SetData(setting, false);
}

// Gives null both when no window was shown and when it is of another class, so callers check the
// result before use.
UIBuyDetailWindow* OpenCourse() {
  SetCourse();
  return dynamic_cast<UIBuyDetailWindow*>(UIManager::Singleton()->ShowWindow("UIBuyDetailWindow"));
}

class ShippedScreensTest : public ShippedSceneTest {
 public:
  // Pushes the course page past its end until it rests there: items measured on the way in
  // lengthen the page.
  void ScrollCourseToItsEnd(UIBuyDetailWindow& window) {
    // A fixed number of pushes, each far beyond the page's length and followed by two frames in
    // which the list can settle: ten frames in all.
    for (int push = 0; push < 5; ++push) {
      window.mIntroduction->content()->SetAnchoredPosition({0, 100000});
      StepFrames(2, 0.02);
    }
  }

 protected:
  void TearDown() override {
    // The manager is a singleton and outlives the test, so the course would otherwise be there for
    // the next one.
    DataManager::Singleton()->Init();
    ShippedSceneTest::TearDown();
  }
};

struct Screen {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // A plain function pointer: the entries' lambdas can capture nothing and get the fixture as an
  // argument.
  void (*show)(ShippedScreensTest&);
  const char* picture;
};

const Screen kScreens[] = {
    {"CoursePage", [](ShippedScreensTest&) { ASSERT_NE(OpenCourse(), nullptr); },
     "course_page.png"},
    {"CoursePageAtItsEnd",
     [](ShippedScreensTest& test) {
       UIBuyDetailWindow* window = OpenCourse();
       ASSERT_NE(window, nullptr);
       test.ScrollCourseToItsEnd(*window);
     },
     "course_page_end.png"},
    {"LoadingWindow",
     [](ShippedScreensTest&) {
       UIManager::Singleton()->ShowWindow("Prefabs/UI/Common/UINetLoaderWindow");
     },
     "loading_window.png"},
    {"MessagePop",
     [](ShippedScreensTest&) {
       UIManager::Singleton()->ShowWindow("UIMessagePopWindow",
                                          std::string("第8关还没有开放，敬请期待！"));
     },
     "message_pop.png"},
    {"ToastAlone", [](ShippedScreensTest&) { Toast::Show("已经是最后一页啦"); }, "toast.png"},
};

class ShippedScreenPicture : public ShippedScreensTest,
                             public testing::WithParamInterface<Screen> {};

TEST_P(ShippedScreenPicture, LooksAsItShould) {
  GetParam().show(*this);
  // Every show tween over; the message pop and the toast are still up.
  StepFrames(25, 0.02);
  // Half a second has passed by now, 25 frames of 0.02 s. The log is checked first, as an
  // exception explains a wrong picture.
  EXPECT_TRUE(log.texts(engine::LogType::Exception).empty());
  ExpectLooksLike(GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(ShippedScreens, ShippedScreenPicture, testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

// The page ends above the buy bar: its last card shows whole once scrolled to the end.
TEST_F(ShippedScreensTest, TheLastCardOfTheCoursePageClearsTheBuyBar) {
  UIBuyDetailWindow* window = OpenCourse();
  ASSERT_NE(window, nullptr);
  StepFrames(2, 0.02);
  // Both lists are checked in the same window; the second pass switches to the course list with
  // its button.
  for (bool intro : {true, false}) {
    SCOPED_TRACE(intro ? "introduction" : "course list");
    if (!intro) window->kecheng.btn->onClick()->Invoke();
    ScrollCourseToItsEnd(*window);
    const int last = window->mIntroduction->itemCount() - 1;
    engine::ListItem* item = window->mIntroduction->GetShownItemByIndex(last);
    // Null would mean the last item is not on show, so the scrolling did not reach the end.
    ASSERT_NE(item, nullptr);
    // Corner 0 is the bottom left and corner 1 the top left, with y growing upwards. The card
    // clears the bar when its bottom is no lower than the bar's top.
    const float itemBottom = item->rectTransform().GetWorldCorners()[0].y;
    auto& bar = static_cast<engine::RectTransform&>(
        window->transform().Find("BuyBar")->gameObject().transform());
    EXPECT_GE(itemBottom, bar.GetWorldCorners()[1].y);
  }
}

}  // namespace
