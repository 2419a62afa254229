#include "ui/UIComponentReaders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "WindowFixture.h"
#include "engine/platform/exceptions.h"
#include "engine/resources/prefab_reader.h"
#include "engine/ui/action_registry.h"

namespace {

using engine::GameObject;
using testing::HasSubstr;

// Puts a tween set on each object it names once the tree exists, standing in for tween sets
// authored in the template. Listed before the components that refer to those sets.
class TweenSetStandIn : public engine::Cloneable<TweenSetStandIn, engine::Component> {
 public:
  static void Register() {
    engine::ComponentRegistry::Instance().RegisterComponent<TweenSetStandIn>(
        "TweenSetStandIn", [](engine::AuthoredFields& fields) {
          for (std::string path : fields.Strings("on")) {
            // The children do not exist yet while this component's fields are read, so the work
            // waits until the tree is complete. The path is captured by value because the loop
            // variable is gone by then.
            fields.AfterTree([path](const engine::PrefabLinker& linker) {
              TweenOf(linker.ObjectAt(path, "/on"), 0.25f);
            });
          }
          return std::make_unique<TweenSetStandIn>();
        });
  }
};

class UIComponentReadersTest : public WindowTest {
 protected:
  static void SetUpTestSuite() { TweenSetStandIn::Register(); }

  static std::unique_ptr<GameObject> Read(std::string_view json) {
    // The path passed here is the one that fault messages begin with, as the fault test below
    // expects.
    return engine::ReadPrefab({reinterpret_cast<const std::uint8_t*>(json.data()), json.size()},
                              "Prefabs/UI/Window");
  }
};

TEST_F(UIComponentReadersTest, TheClassesAndTheirActionsAreKnownByTheirNames) {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  // These are the names a prefab writes under "type", and the action names are what authored
  // listeners refer to. Renaming one would break templates that use it.
  EXPECT_EQ(registry.NameOf(typeid(WObject)), "WObject");
  EXPECT_EQ(registry.NameOf(typeid(WPanel)), "WPanel");
  EXPECT_EQ(registry.NameOf(typeid(WWindow)), "WWindow");
  EXPECT_EQ(registry.NameOf(typeid(WindowRoot)), "WindowRoot");
  engine::ActionRegistry& actions = engine::ActionRegistry::Instance();
  EXPECT_NE(actions.Find("WObject", "Show"), nullptr);
  EXPECT_NE(actions.Find("WObject", "Hide"), nullptr);
  EXPECT_NE(actions.Find("WPanel", "ToBack"), nullptr);
}

TEST_F(UIComponentReadersTest, AWindowReadsItsAuthoredFieldsWithItsTweenSetsInOrder) {
  std::unique_ptr<GameObject> prefab = Read(R"({
    "components": [
      {"type": "TweenSetStandIn", "on": ["In", "Out", "In/Pop"]},
      {"type": "WWindow", "m_ShowTweens": ["In", "In/Pop"], "m_HideTweens": ["Out"],
       "isTopWindow": true, "m_PlayTweenStopEvent": false, "m_NeedBack": true,
       "m_DestroyCondition": "Immediate", "m_strAudio": "click", "m_ClickToBack": true}],
    "children": [{"name": "In", "children": [{"name": "Pop"}]}, {"name": "Out"}]})");
  auto* window = prefab->GetComponent<WWindow>();
  ASSERT_NE(window, nullptr);
  engine::Transform& in = *prefab->transform().Find("In");
  // The size has to be right before the elements are indexed, so this check stops the test.
  ASSERT_EQ(window->m_ShowTweens.size(), 2u);
  EXPECT_EQ(window->m_ShowTweens[0].get(), in.gameObject().GetComponent<engine::TweenSet>());
  EXPECT_EQ(window->m_ShowTweens[1].get(),
            in.Find("Pop")->gameObject().GetComponent<engine::TweenSet>());
  ASSERT_EQ(window->m_HideTweens.size(), 1u);
  EXPECT_TRUE(window->isTopWindow);
  EXPECT_FALSE(window->m_PlayTweenStopEvent);
  EXPECT_TRUE(window->m_NeedBack);
  EXPECT_EQ(window->m_DestroyCondition, DestroyCondition::Immediate);
  EXPECT_EQ(window->m_strAudio, "click");
  EXPECT_TRUE(window->m_ClickToBack);

  // A copy plays its own tween sets.
  auto* copy = engine::Instantiate(*window, &rootObject->transform());
  // Instantiating has to redirect the reference to the copied child. A plain pointer copy would
  // make the new window play the template's tweens.
  EXPECT_EQ(copy->m_ShowTweens[0].get(),
            copy->transform().Find("In")->gameObject().GetComponent<engine::TweenSet>());
}

TEST_F(UIComponentReadersTest, UnsetFieldsTakeTheirDefaults) {
  std::unique_ptr<GameObject> prefab = Read(R"({"components": [{"type": "WWindow"}]})");
  auto* window = prefab->GetComponent<WWindow>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->m_ShowTweens.empty());
  EXPECT_TRUE(window->m_HideTweens.empty());
  EXPECT_FALSE(window->isTopWindow);
  EXPECT_TRUE(window->m_PlayTweenStopEvent);
  EXPECT_FALSE(window->m_NeedBack);
  EXPECT_EQ(window->m_DestroyCondition, DestroyCondition::Dont);
  EXPECT_EQ(window->m_strAudio, "");
  EXPECT_FALSE(window->m_ClickToBack);

  // The prefab returned by Read lives until the end of the full statement, so the component can be
  // compared here but must not be kept.
  EXPECT_NE(Read(R"({"components": [{"type": "WPanel"}]})")->GetComponent<WPanel>(), nullptr);
  EXPECT_NE(Read(R"({"components": [{"type": "WObject"}]})")->GetComponent<WObject>(), nullptr);
}

TEST_F(UIComponentReadersTest, FaultsNameWhereTheyWereAuthored) {
  // Each expected place is a path into the JSON: the component's index, the field and, for an
  // array, the element. In the third case no object has a tween set, so the first element, index
  // 0, is the one reported.
  const struct {
    const char* name;
    const char* json;
    const char* where;
  } cases[] = {
      {"an unknown destroy condition",
       R"({"components": [{"type": "WWindow", "m_DestroyCondition": "Later"}]})",
       "/components/0/m_DestroyCondition"},
      {"tween sets not as an array",
       R"({"components": [{"type": "WPanel", "m_ShowTweens": "In"}]})",
       "/components/0/m_ShowTweens"},
      {"an object without a tween set",
       R"({"components": [{"type": "WPanel", "m_HideTweens": ["", "In"]}],
           "children": [{"name": "In"}]})",
       "/components/0/m_HideTweens/0"},
      {"a misspelt field", R"({"components": [{"type": "WWindow", "m_NeedBak": true}]})",
       "/components/0/m_NeedBak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Read(c.json);
      // Reached only if the read succeeded. An exception of another type is not caught here and
      // fails the test by itself.
      ADD_FAILURE() << "read without a fault";
    } catch (const engine::FormatException& e) {
      EXPECT_THAT(e.what(), HasSubstr(std::string("Prefabs/UI/Window: ") + c.where));
    }
  }
}

TEST_F(UIComponentReadersTest, ARootFindsItsTopLayerInItsOwnCopy) {
  std::unique_ptr<GameObject> prefab = Read(R"({
    "name": "UIWindowRoot",
    "components": [{"type": "WindowRoot", "windowTop": "Top"}],
    "children": [{"name": "Top"}]})");
  auto* copy = engine::Instantiate(*prefab->GetComponent<WindowRoot>(), &canvas->transform());
  // Top was authored as a path and resolved within the template, so the copy has to point at its
  // own child.
  EXPECT_EQ(copy->windowTop.get(), copy->transform().Find("Top"));
  // The current root is the instance in the scene, not the template it was made from.
  EXPECT_EQ(WindowRoot::s_Current, copy);
}

}  // namespace
