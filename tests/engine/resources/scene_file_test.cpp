/*
 * Loads scenes from JSON, from memory and from disk, and checks both the objects that result and
 * the faults a bad file raises. The in-memory tests go through Load, and the fixture registers the
 * component types that the JSON names before a test runs. Objects that wake leave their names in a
 * static list, which the fixture empties first, so its content gives the wake order of one load.
 */
#include "engine/resources/scene_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/exceptions.h"
#include "engine/scene/scene.h"
#include "probe.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace {

using engine::GameObject;
using testing::ElementsAre;
using testing::HasSubstr;

// Writes its object's name into `awakened` when it wakes.
class WakeProbe : public engine::Cloneable<WakeProbe, engine::Behaviour> {
 public:
  inline static std::vector<std::string> awakened;

 protected:
  void Awake() override { awakened.push_back(gameObject().name()); }
};

// The view passed on points into `text`, so `text` must outlive the call. The byte count comes
// from the string's size, not from a terminator.
std::vector<GameObject*> Load(const std::string& text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return engine::LoadScene({bytes, text.size()}, "Scenes/Main.json");
}

class SceneFileTest : public EngineTest {
 protected:
  // The loader finds a component by the type name in the JSON, so both types must be registered
  // before the first Load. The probe list is static and would otherwise carry names over from an
  // earlier test.
  void SetUp() override {
    Probe::Register();
    engine::ComponentRegistry::Instance().RegisterComponent<WakeProbe>(
        "WakeProbe", [](engine::AuthoredFields&) { return std::make_unique<WakeProbe>(); });
    WakeProbe::awakened.clear();
  }
};

TEST_F(SceneFileTest, RootsJoinTheSceneInFileOrderWithTheirReferencesResolved) {
  // The third object has no name and wakes as "GameObject". The Probe's target "Top" is a child of
  // the same root, which is what lets it resolve.
  std::vector<GameObject*> roots = Load(R"({"objects": [
    {"name": "EventSystem", "tag": "event", "components": [{"type": "WakeProbe"}]},
    {"name": "UIWindowRoot", "components": [{"type": "WakeProbe"}, {"type": "Probe", "target": "Top"}],
     "children": [{"name": "Top"}]},
    {"components": [{"type": "WakeProbe"}]}]})");

  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(engine::Scene::Active().roots(), roots);
  EXPECT_THAT(WakeProbe::awakened, ElementsAre("EventSystem", "UIWindowRoot", "GameObject"));
  EXPECT_EQ(roots[0]->tag(), "event");
  const Probe* probe = roots[1]->GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->target.get(), &roots[1]->transform().Find("Top")->gameObject());
}

struct BadScene {
  const char* name;
  const char* text;
  const char* problem;
};

// Indices in the expected paths count from zero: /objects/1/components/0/type is the type of the
// first component of the second object.
const BadScene kBadScenes[] = {
    {"notAnObject", "[]", "expected an object"},
    {"noObjects", "{}", "/objects: expected an array of objects"},
    {"unknownField", R"({"objects": [], "camera": 1})", "/camera: unknown field"},
    {"badSecondTree", R"({"objects": [{"name": "A"}, {"components": [{"type": "Nope"}]}]})",
     "/objects/1/components/0/type: unknown component type 'Nope'"},
    {"referenceAcrossTrees",
     R"({"objects": [{"name": "A"}, {"components": [{"type": "Probe", "target": "A"}]}]})",
     "/objects/1/components/0/target"},
};

class SceneFileFaultTest : public SceneFileTest, public testing::WithParamInterface<BadScene> {};

TEST_P(SceneFileFaultTest, LeavesTheSceneAsItWas) {
  // This root makes the later count of 1 tell two things: it survived, and nothing from the failed
  // file joined it. In badSecondTree object "A" is valid, so adding roots while still reading
  // would leave two.
  GameObject::Create("Before");
  try {
    Load(GetParam().text);
    FAIL() << "no fault reported";
  } catch (const engine::FormatException& e) {
    EXPECT_THAT(e.what(), HasSubstr(GetParam().problem));
  }
  ASSERT_EQ(engine::Scene::Active().roots().size(), 1u);
  EXPECT_EQ(Probe::live, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, SceneFileFaultTest, testing::ValuesIn(kBadScenes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFileTest, AFileThatCannotBeReadIsAnIOFault) {
  TempDir dir;
  EXPECT_THROW(engine::LoadSceneFile(dir.Child("missing.json")), engine::IOException);
  dir.WriteFile("Main.json", R"({"objects": [{"name": "Main"}]})");
  std::vector<GameObject*> roots = engine::LoadSceneFile(dir.Child("Main.json"));
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->name(), "Main");
}

}  // namespace
