/*
 * Parses prefab JSON held in string literals and checks the TweenSet that results, field by field
 * and in motion, then the wording of the errors for faulty input. The suite registers the tween
 * readers once, before the first Read can meet a TweenSet component. The playing test instantiates
 * the prefab and steps frames, which shows whether the targets found while reading are carried
 * over to the copy.
 */
#include "engine/tween/tween_prefab_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/platform/exceptions.h"
#include "engine/resources/prefab_reader.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_set.h"
#include "support/authored_faults.h"
#include "tween_fixture.h"

namespace {

using engine::GameObject;
using engine::TweenSet;
using engine::Vector3;

// Passes the text on as bytes without copying it, so json must stay valid during the call. The
// fixed resource name is what the messages in kFaults start with.
std::unique_ptr<GameObject> Read(std::string_view json) {
  return engine::ReadPrefab({reinterpret_cast<const std::uint8_t*>(json.data()), json.size()},
                            "Prefabs/UI/Toast");
}

// The path must lead to an existing descendant, because the result of Find is dereferenced
// straight away.
GameObject& Child(const GameObject& parent, std::string_view path) {
  return parent.transform().Find(path)->gameObject();
}

// The first item leaves out ease and delay and the second group's item leaves out its target, so
// this one prefab also covers the defaults.
constexpr std::string_view kToast = R"({
  "name": "Toast",
  "components": [{"type": "TweenSet", "timeMode": "Scaled", "groups": [
    {"items": [{"target": "Body/Badge", "property": "LocalX", "from": 0, "to": 10,
                "duration": 0.5}]},
    {"repeat": true, "startDelay": 0.5, "items": [
      {"property": "LocalScale", "from": [1, 1, 1], "to": [2, 3, 4], "ease": "OutQuad",
       "delay": 0.25, "duration": 1}]}]}],
  "children": [{"name": "Body", "children": [{"name": "Badge"}]}]
})";

class TweenPrefabReaderTest : public TweenTest {
 protected:
  static void SetUpTestSuite() { engine::RegisterTweenPrefabReaders(); }
};

TEST_F(TweenPrefabReaderTest, ReadsEveryFieldOfGroupsAndItems) {
  std::unique_ptr<GameObject> prefab = Read(kToast);
  const auto& set = *prefab->GetComponent<TweenSet>();

  EXPECT_EQ(set.timeMode(), engine::TimeMode::Scaled);
  ASSERT_EQ(set.groups().size(), 2u);
  const engine::TweenGroup& moving = set.groups()[0];
  EXPECT_FALSE(moving.repeat);
  ASSERT_EQ(moving.items.size(), 1u);
  // Compares addresses: the path must resolve to the very object inside this prefab, not to one
  // that merely has the same name.
  EXPECT_EQ(moving.items[0].target.get(), &Child(*prefab, "Body/Badge"));
  EXPECT_EQ(moving.items[0].property, engine::TweenProperty::LocalX);
  // LocalX is authored as a single number, which lands in x while y and z stay 0.
  EXPECT_EQ(moving.items[0].to, Vector3(10, 0, 0));
  EXPECT_EQ(moving.items[0].ease, engine::Ease::Linear);

  const engine::TweenGroup& pulsing = set.groups()[1];
  EXPECT_TRUE(pulsing.repeat);
  EXPECT_FLOAT_EQ(pulsing.startDelay, 0.5f);
  ASSERT_EQ(pulsing.items.size(), 1u);
  const engine::TweenItem& scale = pulsing.items[0];
  EXPECT_FALSE(scale.target) << "no target path means the set's own object";
  EXPECT_EQ(scale.property, engine::TweenProperty::LocalScale);
  EXPECT_EQ(scale.from, Vector3(1, 1, 1));
  EXPECT_EQ(scale.to, Vector3(2, 3, 4));
  EXPECT_EQ(scale.ease, engine::Ease::OutQuad);
  EXPECT_FLOAT_EQ(scale.delay, 0.25f);
  EXPECT_FLOAT_EQ(scale.duration, 1);
}

TEST_F(TweenPrefabReaderTest, PlayingACopyMovesTheCopysChildOnly) {
  std::unique_ptr<GameObject> prefab = Read(kToast);
  GameObject* toast = engine::Instantiate(*prefab);
  toast->GetComponent<TweenSet>()->Play();

  // The badge moves 0 to 10 in 0.5 s, so one frame of 0.25 s gives 5 and the second gives 10. The
  // scale group plays no part yet, since it waits 0.5 + 0.25 s.
  StepFrames(1, 0.25);
  EXPECT_FLOAT_EQ(Child(*toast, "Body/Badge").transform().localPosition().x, 5);
  StepFrames(1, 0.25);
  EXPECT_FLOAT_EQ(Child(*toast, "Body/Badge").transform().localPosition().x, 10);
  // If the copy still pointed at the prefab's own badge, this one would have moved to 10 instead.
  EXPECT_FLOAT_EQ(Child(*prefab, "Body/Badge").transform().localPosition().x, 0);
}

// Each message consists of the resource name, the place in the JSON and the reason. Indices in the
// place count from zero: in TargetPathNamesNoObject the bad item is the second of the second
// group, hence groups/1/items/1.
const struct {
  const char* name;
  std::string_view json;
  const char* message;
} kFaults[] = {
    {"UnknownEase",
     R"({"components": [{"type": "TweenSet", "groups": [{"items": [{"ease": "Bouncy"}]}]}]})",
     "Prefabs/UI/Toast: /components/0/groups/0/items/0/ease: unknown ease 'Bouncy'"},
    {"EaseNamesAreCaseSensitive",
     R"({"components": [{"type": "TweenSet", "groups": [{"items": [{"ease": "linear"}]}]}]})",
     "Prefabs/UI/Toast: /components/0/groups/0/items/0/ease: unknown ease 'linear'"},
    {"UnknownProperty",
     R"({"components": [{"type": "TweenSet", "groups": [{"items": [{"property": "Color"}]}]}]})",
     "Prefabs/UI/Toast: /components/0/groups/0/items/0/property: expected one of LocalPosition, "
     "LocalScale, LocalX, Alpha"},
    {"TargetPathNamesNoObject",
     R"({"components": [{"type": "TweenSet", "groups": [{}, {"items": [{},
         {"target": "Body/Missing"}]}]}], "children": [{"name": "Body"}]})",
     "Prefabs/UI/Toast: /components/0/groups/1/items/1/target: no object at 'Body/Missing'"},
    {"TargetIsNoPath",
     R"({"components": [{"type": "TweenSet", "groups": [{"items": [{"target": 3}]}]}]})",
     "Prefabs/UI/Toast: /components/0/groups/0/items/0/target: expected an object path"},
    {"VectorForAScalarProperty",
     R"({"components": [{"type": "TweenSet", "groups": [{"items": [{"property": "Alpha",
         "to": [1, 1, 1]}]}]}]})",
     "Prefabs/UI/Toast: /components/0/groups/0/items/0/to: expected a number, found an array"},
    {"UnknownTimeMode", R"({"components": [{"type": "TweenSet", "timeMode": "Real"}]})",
     "Prefabs/UI/Toast: /components/0/timeMode: expected one of Unscaled, Scaled"},
    {"MisspeltItemField",
     R"({"components": [{"type": "TweenSet", "groups": [{"items": [{"duraton": 1}]}]}]})",
     "Prefabs/UI/Toast: /components/0/groups/0/items/0/duraton: unknown field 'duraton'"},
};

// Read is called only for the fault it raises, so the prefab it returns is dropped.
TEST_F(TweenPrefabReaderTest, ReportsFaultsWithTheirPlace) {
  ExpectAuthoredFaults(kFaults, [&](const auto& json) { Read(json); });
}

}  // namespace
