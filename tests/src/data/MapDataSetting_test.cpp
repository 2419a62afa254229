/*
 * Checks how MapDataSetting finds a level by task number and derives its state from the texts in
 * the reply. WithData wraps JSON in a reply and has the setting take it; the tests then query the
 * setting and compare the captured log, since a text that is not a number is logged and counts as
 * 0. The state is decided in order: a missing level or a set lock flag gives Lock, a task beyond
 * userPosition gives Lock, and otherwise the stars earned are compared with the stars available.
 */
#include "data/MapDataSetting.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/LevelState.h"
#include "net/MessageData.h"
#include "net/MessageDataJson.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::LogType;

// Number conversions log through the log manager, which lives in the scene.
class MapDataSettingTest : public EngineTest {
 protected:
  // A setting holding the map reply with `data` as its payload.
  static MapDataSetting WithData(const std::string& data) {
    MapDataSetting setting;
    setting.Deserialize(MessageData::ReadReply<MessageData::MapData>(
        R"({"code":"99999","msg":"","data":)" + data + "}"));
    return setting;
  }

  LogCapture log;
};

TEST_F(MapDataSettingTest, LevelStateFollowsLockPositionAndStars) {
  // With 3 stars available, 0 earned gives CanRead, 1 or 2 AlreadyRead, and 3 or more ReadFull.
  // The full check wins over the zero check, so 0 of 0 is ReadFull, and so is stars "x", which
  // converts to 0. An absent userPosition also becomes 0, which puts task 1 beyond it.
  const struct {
    const char* name;
    const char* data;
    int taskID;
    LevelState state;
    // The exact error texts expected from the query. Empty text converts to 0 silently, whereas an
    // absent field that gets read, or a non-number such as x, logs one error.
    std::vector<std::string> errors;
  } cases[] = {
      {"lockFlag",
       R"({"userPosition":"9","map":[{"task":"1","islock":"1","stars":"3","starhave":"3"}]})",
       1,
       LevelState::Lock,
       {}},
      {"emptyLockFlagDoesNotLock",
       R"({"userPosition":"9","map":[{"task":"1","islock":"","stars":"3","starhave":"0"}]})",
       1,
       LevelState::CanRead,
       {}},
      {"absentLockFlagDoesNotLock",
       R"({"userPosition":"9","map":[{"task":"1","stars":"3","starhave":"1"}]})",
       1,
       LevelState::AlreadyRead,
       {"StringToInt error from "}},
      {"beyondThePosition",
       R"({"userPosition":"3","map":[{"task":"4","islock":"0","stars":"3","starhave":"3"}]})",
       4,
       LevelState::Lock,
       {}},
      {"atThePosition",
       R"({"userPosition":"3","map":[{"task":"3","islock":"0","stars":"3","starhave":"2"}]})",
       3,
       LevelState::AlreadyRead,
       {}},
      {"allStars",
       R"({"userPosition":"3","map":[{"task":"1","islock":"0","stars":"3","starhave":"3"}]})",
       1,
       LevelState::ReadFull,
       {}},
      {"moreThanAllStars",
       R"({"userPosition":"3","map":[{"task":"1","islock":"0","stars":"3","starhave":"5"}]})",
       1,
       LevelState::ReadFull,
       {}},
      {"noStar",
       R"({"userPosition":"3","map":[{"task":"1","islock":"0","stars":"3","starhave":"0"}]})",
       1,
       LevelState::CanRead,
       {}},
      {"emptyStarsEarned",
       R"({"userPosition":"3","map":[{"task":"1","islock":"0","stars":"3","starhave":""}]})",
       1,
       LevelState::CanRead,
       {}},
      {"levelWithoutStars",
       R"({"userPosition":"3","map":[{"task":"1","islock":"0","stars":"0","starhave":"0"}]})",
       1,
       LevelState::ReadFull,
       {}},
      {"starsNotANumber",
       R"({"userPosition":"3","map":[{"task":"1","islock":"0","stars":"x","starhave":"0"}]})",
       1,
       LevelState::ReadFull,
       {"StringToInt error from x"}},
      {"absentPosition",
       R"({"map":[{"task":"1","islock":"0","stars":"3","starhave":"0"}]})",
       1,
       LevelState::Lock,
       {"StringToInt error from "}},
      {"unknownTask",
       R"({"userPosition":"3","map":[{"task":"1","islock":"0"}]})",
       2,
       LevelState::Lock,
       {}},
      {"noList", R"({"userPosition":"3"})", 1, LevelState::Lock, {}},
      {"nullList", R"({"userPosition":"3","map":null})", 1, LevelState::Lock, {}},
      {"noPayload", "null", 1, LevelState::Lock, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MapDataSetting setting = WithData(c.data);
    // Drops whatever was logged while the reply was read, so the comparison covers GetLevelState
    // alone.
    log.Clear();
    EXPECT_EQ(setting.GetLevelState(c.taskID), c.state);
    EXPECT_EQ(log.texts(LogType::Error), c.errors);
  }
}

TEST_F(MapDataSettingTest, AnEmptySettingHasNoLevel) {
  const MapDataSetting setting;
  EXPECT_EQ(setting.GetLevelData(1), nullptr);
  EXPECT_EQ(setting.GetLevelState(1), LevelState::Lock);
}

TEST_F(MapDataSettingTest, TheFirstLevelOfATaskAnswersBothQuestions) {
  const MapDataSetting setting = WithData(
      R"({"userPosition":"5","map":[{"task":"1","taskInfo":"one"},
          {"task":"2","taskInfo":"first","islock":"0","stars":"3","starhave":"3"},
          {"task":"2","taskInfo":"second","islock":"0","stars":"3","starhave":"0"}]})");
  const auto level = setting.GetLevelData(2);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->taskInfo, "first");
  // Task 2 appears twice. The first entry has 3 of 3 stars and so gives ReadFull; using the
  // second, with 0, would give CanRead.
  EXPECT_EQ(setting.GetLevelState(2), LevelState::ReadFull);
}

TEST_F(MapDataSettingTest, TaskZeroMatchesALevelWhoseTaskIsNotANumber) {
  const MapDataSetting setting =
      WithData(R"({"map":[{"task":"7","taskInfo":"seven"},{"task":"abc","taskInfo":"odd"}]})");
  // Task 7 is converted and passed over first; abc then converts to 0 and equals the number asked
  // for. The single error below shows that abc was converted just once.
  const auto level = setting.GetLevelData(0);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->taskInfo, "odd");
  EXPECT_EQ(log.texts(LogType::Error), std::vector<std::string>{"StringToInt error from abc"});
}

TEST_F(MapDataSettingTest, ALevelOutlivesTheReplyBeingReplaced) {
  MapDataSetting setting = WithData(R"({"map":[{"task":"1","taskInfo":"kept"}]})");
  const auto level = setting.GetLevelData(1);
  // The pointer taken above keeps the level alive, although the setting no longer finds it.
  setting.Clear();
  EXPECT_EQ(setting.GetLevelData(1), nullptr);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->taskInfo, "kept");
}

}  // namespace
