/*
 * Sends Platform calls through the JNI bridge into a Java test activity and reads back what
 * arrived there. Each test starts from a reset activity and a new bridge, then checks the received
 * text, the number of calls or the answer that came back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Platform.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/jni_host_bridge.h"
#include "support/engine_fixture.h"
#include "support/java_test_host.h"
#include "support/log_capture.h"

namespace {

// The module calling the test host activity inside a real Java VM.
class PlatformJvmTest : public EngineTest {
 protected:
  void SetUp() override {
    // The receivedCount checks count from this reset.
    host_.Run("reset");
    engine::SetHostBridge(std::make_shared<engine::JniHostBridge>(TestVm()));
  }

  std::string LastCall() { return host_.Text("lastReceived"); }

  JavaClass host_{"cn/tavrone/reader/MainActivity"};
};

TEST_F(PlatformJvmTest, CallStringsArriveOnTheJavaSideAsWritten) {
  Platform::OnBeginRead(3, 12);
  EXPECT_EQ(LastCall(), "unity://method/OnBeginRead?CategoryId=3&TaskID=12");
  Platform::GetToken();
  EXPECT_EQ(LastCall(), "unity://method/GetToken");
  // The line break, '&', '=' and '?' inside the value arrive unescaped.
  Platform::OnUnityError("bad reply\nline two & more=x?");
  EXPECT_EQ(LastCall(), "unity://method/OnUnityError?error=bad reply\nline two & more=x?");
  Platform::OnUnityRecord(mobclick_type::b_famous_book_item);
  EXPECT_EQ(LastCall(), "unity://method/mobclick?eventid=b_famous_book_item");
  // Characters outside ASCII have to survive the conversion to a Java string.
  Platform::OnBuy(7, "课程-1", "¥30");
  EXPECT_EQ(LastCall(), "unity://method/OnBuy?CategoryId=7&ProductId=课程-1&Price=¥30");
  EXPECT_EQ(host_.Int("receivedCount"), 5);
}

TEST_F(PlatformJvmTest, AnswersComeBackAndAreAskedForEveryTime) {
  host_.Run("replyWith", "42");
  EXPECT_EQ(Platform::GetCategoryId(), 42);
  host_.Run("replyWith", "");
  // An empty answer means no category and gives -1.
  EXPECT_EQ(Platform::GetCategoryId(), -1);
  EXPECT_EQ(host_.Int("receivedCount"), 2);
}

TEST_F(PlatformJvmTest, AnUnreachableHostAnswersEmptyText) {
  host_.Run("clearInstance");
  LogCapture capture;
  EXPECT_EQ(Platform::GetHost(), "");
  EXPECT_EQ(host_.Int("receivedCount"), 0);
  EXPECT_TRUE(capture.conditions(engine::LogType::Exception).empty()) << "a null field is quiet";

  // Brings the activity back, so that the next failure comes from a throwing method and not from
  // the missing instance.
  host_.Run("reset");
  host_.Run("failWith", "host broke");
  EXPECT_EQ(Platform::GetToken(), "");
  ASSERT_EQ(capture.conditions(engine::LogType::Exception).size(), 1u);
  EXPECT_NE(capture.conditions(engine::LogType::Exception)[0].find("host broke"),
            std::string::npos);
}

}  // namespace
