/*
 * Exercises the prefab reader on JSON written inline: good documents must give a detached object
 * tree, bad ones an error with its exact file and place. Read passes the text to ReadPrefab under
 * a fixed source name, and the Probe component, registered before each test, supplies the fields
 * to check. Tests of good input walk the tree or a copy of it, while tests of bad input catch
 * FormatException and compare its message.
 */
#include "engine/resources/prefab_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/exceptions.h"
#include "engine/scene/scene.h"
#include "probe.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Serves twice: it starts the expected error messages, and its stem "Dialog" becomes the root's
// name when the JSON gives none. Changing it means changing the fault table too.
constexpr const char* kSource = "Prefabs/UI/Dialog.json";

// Views the string's characters as bytes without copying them, so the text has to live until
// ReadPrefab returns. The caller owns the resulting tree.
std::unique_ptr<GameObject> Read(const std::string& text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return engine::ReadPrefab({bytes, text.size()}, kSource);
}

class PrefabReaderTest : public EngineTest {
 protected:
  void SetUp() override { Probe::Register(); }
};

TEST_F(PrefabReaderTest, ReadsTheTreeWithItsAuthoredFieldsAndDefaults) {
  std::unique_ptr<GameObject> root = Read(R"({
    "tag": "dialog", "layer": 5,
    "transform": {"position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2, 2]},
    "components": [{"type": "Probe", "count": 7, "tint": [1, 0, 0]}],
    "children": [
      {"name": "Hidden", "active": false, "components": [{"type": "Probe", "enabled": false}]},
      {"name": "Plain"}
    ]})");

  EXPECT_EQ(root->name(), "Dialog");
  EXPECT_EQ(root->tag(), "dialog");
  EXPECT_EQ(root->layer(), 5);
  EXPECT_FALSE(root->IsInScene());
  EXPECT_EQ(root->transform().localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(root->transform().localRotation(), engine::Quaternion::Euler(0, 0, 90));
  EXPECT_EQ(root->transform().localScale(), Vector3(2, 2, 2));
  const Probe* probe = root->GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->count, 7);
  // The JSON writes neither a label nor an alpha: the label falls back to the default given in
  // Probe::Read, and three colour numbers get alpha 1.
  EXPECT_EQ(probe->label, "none");
  EXPECT_EQ(probe->tint, engine::Color(1, 0, 0, 1));
  EXPECT_TRUE(probe->enabled());

  ASSERT_EQ(root->transform().childCount(), 2);
  const GameObject& hidden = root->transform().GetChild(0)->gameObject();
  EXPECT_EQ(hidden.name(), "Hidden");
  EXPECT_FALSE(hidden.activeSelf());
  EXPECT_FALSE(hidden.GetComponent<Probe>()->enabled());
  const GameObject& plain = root->transform().GetChild(1)->gameObject();
  EXPECT_EQ(plain.tag(), "Untagged");
  EXPECT_TRUE(plain.activeSelf());
  EXPECT_EQ(plain.transform().localScale(), Vector3::one());
}

TEST_F(PrefabReaderTest, ReferencesPointIntoTheTreeAndFollowTheCopy) {
  std::unique_ptr<GameObject> root = Read(R"({
    "components": [{"type": "Probe", "target": "Frame/Close", "peer": "Frame"}],
    "children": [{"name": "Frame", "components": [{"type": "Probe", "target": ""}],
                  "children": [{"name": "Close"}]}]})");
  const Probe& probe = *root->GetComponent<Probe>();
  GameObject& frame = root->transform().GetChild(0)->gameObject();
  // Paths are looked up from the root of the tree. Here they name objects below the probe that
  // holds them, so they can be settled only once those children exist.
  EXPECT_EQ(probe.target.get(), &frame.transform().GetChild(0)->gameObject());
  EXPECT_EQ(probe.peer.get(), frame.GetComponent<Probe>());
  // Frame's own probe resolves to the root object and not to Frame, so a path does not start at
  // the object that holds the component.
  EXPECT_EQ(frame.GetComponent<Probe>()->target.get(), root.get());

  // Copying a probe copies its pointers into the original tree; RemapReferences then has to turn
  // them to the matching objects of the copy, which the address comparisons below prove.
  GameObject* copy = engine::Instantiate(*root);
  const Probe& copied = *copy->GetComponent<Probe>();
  GameObject& copiedFrame = copy->transform().GetChild(0)->gameObject();
  EXPECT_EQ(copied.target.get(), &copiedFrame.transform().GetChild(0)->gameObject());
  EXPECT_EQ(copied.peer.get(), copiedFrame.GetComponent<Probe>());
}

TEST_F(PrefabReaderTest, ListenersNameTargetComponentActionAndArgument) {
  std::unique_ptr<GameObject> root = Read(R"({
    "components": [{"type": "Probe", "onClick": [
      {"target": "Close", "component": "Probe", "action": "Hide", "argument": 2},
      {"component": "Probe", "action": "Reset"}]}],
    "children": [{"name": "Close", "components": [{"type": "Probe"}]}]})");
  const std::vector<engine::PersistentListener>& listeners = root->GetComponent<Probe>()->onClick;
  ASSERT_EQ(listeners.size(), 2u);
  // Listeners stay as names instead of resolved pointers, though the fault table shows that target
  // and component are already checked while reading.
  EXPECT_EQ(listeners[0].target, "Close");
  EXPECT_EQ(listeners[0].component, "Probe");
  EXPECT_EQ(listeners[0].action, "Hide");
  EXPECT_EQ(listeners[0].argument, 2);
  // The listener also keeps the place of its entry as a JSON pointer, with positions counted from
  // 0.
  EXPECT_EQ(listeners[0].pointer, "/components/0/onClick/0");
  EXPECT_EQ(listeners[1].target, "");
  EXPECT_TRUE(listeners[1].argument.is_null());
}

struct FaultCase {
  const char* name;
  const char* json;
  const char* message;
};

// Messages are compared whole, so wording, file and pointer are all fixed here. In the first row
// the third child is at fault, hence /children/2. A vector of the wrong length is reported at its
// field, but a wrong element at its own position, as in /transform/scale/1.
const FaultCase kFaults[] = {
    {"UnknownComponentType", R"({"children": [{}, {}, {"components": [{"type": "Foo"}]}]})",
     "Prefabs/UI/Dialog.json: /children/2/components/0/type: unknown component type 'Foo'"},
    {"MissingComponentType", R"({"components": [{"count": 1}]})",
     "Prefabs/UI/Dialog.json: /components/0/type: missing component type"},
    {"UnknownTransformType", R"({"transform": {"type": "Skewed"}})",
     "Prefabs/UI/Dialog.json: /transform/type: unknown transform type 'Skewed'"},
    {"ReferenceToNoObject", R"({"components": [{"type": "Probe", "target": "Frame/Nope"}]})",
     "Prefabs/UI/Dialog.json: /components/0/target: no object at 'Frame/Nope'"},
    {"ReferenceWithoutThatComponent",
     R"({"components": [{"type": "Probe", "peer": "Frame"}], "children": [{"name": "Frame"}]})",
     "Prefabs/UI/Dialog.json: /components/0/peer: 'Frame' has no component 'Probe'"},
    {"ListenerTargetMissing",
     R"({"components": [{"type": "Probe", "onClick": [
         {"target": "Gone", "component": "Probe", "action": "Hide"}]}]})",
     "Prefabs/UI/Dialog.json: /components/0/onClick/0/target: no object at 'Gone'"},
    {"ListenerOfUnknownComponent",
     R"({"components": [{"type": "Probe", "onClick": [{"component": "Foo", "action": "Hide"}]}]})",
     "Prefabs/UI/Dialog.json: /components/0/onClick/0/component: unknown component type 'Foo'"},
    {"ListenerWithoutAction",
     R"({"components": [{"type": "Probe", "onClick": [{"component": "Probe"}]}]})",
     "Prefabs/UI/Dialog.json: /components/0/onClick/0/action: missing action"},
    {"TextForInteger", R"({"layer": "5"})",
     "Prefabs/UI/Dialog.json: /layer: expected an integer, found a text"},
    {"FractionForInteger", R"({"children": [{"layer": 5.5}]})",
     "Prefabs/UI/Dialog.json: /children/0/layer: expected an integer, found a number"},
    {"BooleanForNumber", R"({"components": [{"type": "Probe", "count": true}]})",
     "Prefabs/UI/Dialog.json: /components/0/count: expected an integer, found a boolean"},
    {"ShortVector", R"({"transform": {"position": [1, 2]}})",
     "Prefabs/UI/Dialog.json: /transform/position: expected 3 numbers"},
    {"TextInVector", R"({"transform": {"scale": [1, "x", 1]}})",
     "Prefabs/UI/Dialog.json: /transform/scale/1: expected a number, found a text"},
    {"MisspeltField", R"({"children": [{"nmae": "Title"}]})",
     "Prefabs/UI/Dialog.json: /children/0/nmae: unknown field 'nmae'"},
    {"MisspeltComponentField", R"({"components": [{"type": "Probe", "cuont": 1}]})",
     "Prefabs/UI/Dialog.json: /components/0/cuont: unknown field 'cuont'"},
    {"ChildrenNotAList", R"({"children": {"name": "x"}})",
     "Prefabs/UI/Dialog.json: /children: expected an array"},
    {"ChildNotAnObject", R"({"children": [3]})",
     "Prefabs/UI/Dialog.json: /children/0: expected an object"},
    {"DocumentNotAnObject", R"([1, 2])", "Prefabs/UI/Dialog.json: /: expected an object"},
    {"MissingAsset", R"({"components": [{"type": "Probe", "material": "Materials/None"}]})",
     "Prefabs/UI/Dialog.json: /components/0/material: no Material at 'Materials/None'"},
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PrefabFaultTest : public PrefabReaderTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(PrefabFaultTest, IsReportedWithFileAndPointerAndLeavesNothingBehind) {
  try {
    Read(GetParam().json);
    FAIL() << "read without a fault";
  } catch (const engine::FormatException& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
  // Rows such as ReferenceToNoObject fail after a probe has been built, so a zero count shows that
  // the half-read tree was destroyed on the way out.
  EXPECT_EQ(Probe::live, 0);
  EXPECT_TRUE(engine::Scene::Active().roots().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, PrefabFaultTest, testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefabReaderTest, MalformedJsonNamesTheFileAndTheByte) {
  try {
    Read(R"({"name": "x",, })");
    FAIL() << "read malformed JSON";
  } catch (const engine::FormatException& e) {
    // Bytes count from 1: the first comma is byte 13 and the second, where a key is needed, byte
    // 14. Only the start is compared, leaving the parser's further wording open.
    EXPECT_THAT(e.what(), testing::StartsWith("Prefabs/UI/Dialog.json: malformed JSON at byte 14"));
  }
}

TEST_F(PrefabReaderTest, ATreeNestedTwentyThousandObjectsDeepIsRefused) {
  std::string text;
  // Each turn opens an object and an array, closed again below, so the JSON is well formed and
  // depth is the only ground for refusal. Recursing through it without a limit could exhaust the
  // stack.
  for (int i = 0; i < 20000; ++i) text += R"({"children": [)";
  text += "{}";
  for (int i = 0; i < 20000; ++i) text += "]}";
  try {
    Read(text);
    FAIL() << "read";
  } catch (const engine::FormatException& e) {
    EXPECT_STREQ(e.what(), "Prefabs/UI/Dialog.json: nested deeper than 512 levels");
  }
  EXPECT_TRUE(engine::Scene::Active().roots().empty());
}

}  // namespace
