/*
 * Checks that BagDataSetting looks an item up by number in the reply it holds and gives null when
 * the payload, the list or the item is missing.
 */
#include "data/BagDataSetting.h"

#include <gtest/gtest.h>

#include <string>

#include "net/MessageData.h"
#include "net/MessageDataJson.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

// Number conversions log through the log manager, which lives in the scene.
class BagDataSettingTest : public EngineTest {
 protected:
  // The text becomes the reply's data field unquoted, so it must itself be valid JSON; null stands
  // for a missing payload.
  static BagDataSetting WithData(const std::string& data) {
    BagDataSetting setting;
    setting.Deserialize(MessageData::ReadReply<MessageData::UserBagData>(
        R"({"code":"99999","data":)" + data + "}"));
    return setting;
  }

  LogCapture log;
};

TEST_F(BagDataSettingTest, FindsTheFirstEntryOfAnItem) {
  const BagDataSetting setting = WithData(
      R"({"map":[{"itemId":"8","itemName":"帽子"},{"itemId":"7","itemName":"围巾"},
          {"itemId":"7","itemName":"另一条围巾"}]})");
  // Two entries carry itemId 7, and the one listed first wins.
  const auto item = setting.GetItem(7);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->itemName, "围巾");
  EXPECT_EQ(setting.GetItem(9), nullptr);
}

TEST_F(BagDataSettingTest, NoPayloadOrListGivesNoEntry) {
  for (const char* data : {"null", "{}", R"({"map":null})", R"({"map":[]})"}) {
    SCOPED_TRACE(data);
    EXPECT_EQ(WithData(data).GetItem(7), nullptr);
  }
  EXPECT_EQ(BagDataSetting().GetItem(-1), nullptr);
}

}  // namespace
