/*
 * Runs one set of tests over three settings that each hold a reply. A case struct names the
 * setting, its reply type, a foreign reply type and the accessor, so the typed tests need not know
 * the concrete class. They show that a setting holds a non-null reply even when nothing suitable
 * was given, and that it shares the reply it accepts.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "../net/ReplyCaseNames.h"
#include "data/BagDataSetting.h"
#include "data/DataBase.h"
#include "data/MapDataSetting.h"
#include "data/UserAbilityDataSetting.h"
#include "net/MessageData.h"
#include "net/MessageDataJson.h"

namespace {

// OtherReply is another setting's reply type, used to check that a mismatch is not taken.
struct MapCase {
  using Setting = MapDataSetting;
  using Reply = MessageData::MapData;
  using OtherReply = MessageData::UserBagData;
  static const std::shared_ptr<const Reply>& ReplyOf(const Setting& s) { return s.mapData(); }
};
struct AbilityCase {
  using Setting = UserAbilityDataSetting;
  using Reply = MessageData::UserAbilityData;
  using OtherReply = MessageData::MapData;
  static const std::shared_ptr<const Reply>& ReplyOf(const Setting& s) {
    return s.userAbilityData();
  }
};
struct BagCase {
  using Setting = BagDataSetting;
  using Reply = MessageData::UserBagData;
  using OtherReply = MessageData::UserAbilityData;
  static const std::shared_ptr<const Reply>& ReplyOf(const Setting& s) { return s.bagData(); }
};

template <class Case>
class ReplySettingTest : public testing::Test {
 protected:
  using Reply = typename Case::Reply;

  // Empty means a reply object with all three fields unset; a null pointer does not count.
  static bool IsEmpty(const std::shared_ptr<const Reply>& reply) {
    return reply && !reply->code && !reply->data && !reply->msg;
  }

  typename Case::Setting setting;
};

using Cases = testing::Types<MapCase, AbilityCase, BagCase>;
TYPED_TEST_SUITE(ReplySettingTest, Cases, ReplyCaseNames);

TYPED_TEST(ReplySettingTest, StartsWithAnEmptyReplyAndIsNeverSaved) {
  EXPECT_TRUE(this->IsEmpty(TypeParam::ReplyOf(this->setting)));
  EXPECT_EQ(this->setting.RecordType(), Record_Type::none);
  EXPECT_EQ(this->setting.Format(), R"({"code":null,"data":null,"msg":null})");
}

TYPED_TEST(ReplySettingTest, TakesItsOwnReplyItselfAndFormatsIt) {
  const auto reply =
      MessageData::ReadReply<typename TypeParam::Reply>(R"({"code":"99999","msg":"好","data":{}})");
  EXPECT_EQ(&this->setting.Deserialize(std::any(reply)), &this->setting);
  // shared_ptr equality compares addresses, so the setting must hold the very object it was given,
  // not a copy.
  EXPECT_EQ(TypeParam::ReplyOf(this->setting), reply);
  EXPECT_EQ(this->setting.Format(), MessageData::WriteReply(*reply));
}

TYPED_TEST(ReplySettingTest, AnythingButItsOwnReplyLeavesAnEmptyOne) {
  using Reply = typename TypeParam::Reply;
  // In order: a wrong reply type, the right pointer type but null, plain text, and an any holding
  // nothing.
  const std::any others[] = {
      std::any(std::make_shared<typename TypeParam::OtherReply>()),
      std::any(std::shared_ptr<Reply>()),
      std::any(std::string("{}")),
      std::any(),
  };
  for (const std::any& other : others) {
    // Refilled for each candidate, so that the empty reply afterwards can only come from taking
    // the candidate.
    this->setting.Deserialize(std::any(std::make_shared<Reply>(Reply{{"99999", {}, "x"}})));
    this->setting.Deserialize(other);
    EXPECT_TRUE(this->IsEmpty(TypeParam::ReplyOf(this->setting))) << other.type().name();
  }
}

TYPED_TEST(ReplySettingTest, ClearReplacesTheReplyWithAnEmptyOne) {
  using Reply = typename TypeParam::Reply;
  const auto reply = std::make_shared<Reply>();
  reply->code = "99999";
  this->setting.Deserialize(std::any(reply));
  this->setting.Clear();
  EXPECT_TRUE(this->IsEmpty(TypeParam::ReplyOf(this->setting)));
  // Clear swaps in a new reply; the shared one, still held here, keeps its code.
  EXPECT_EQ(reply->code, "99999");
}

}  // namespace
