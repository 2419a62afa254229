/*
 * Reads UI templates written as JSON and checks the objects they produce and the messages for
 * faulty ones. The main test instantiates a window under the fixture's canvas and taps its button,
 * so that layout, event delivery and the bound click action are exercised together. The readers
 * have to be registered before a template is read, which the suite does once at its start.
 */
#include "engine/ui/ui_prefab_readers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/exceptions.h"
#include "engine/resources/prefab_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "support/authored_faults.h"
#include "ui_test_scene.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

// The asset path given here begins the expected fault messages, and its last part names a root
// that has no name in the JSON.
std::unique_ptr<GameObject> Read(std::string_view json) {
  return engine::ReadPrefab({reinterpret_cast<const std::uint8_t*>(json.data()), json.size()},
                            "Prefabs/UI/Window");
}

// "Close" and "Panel" are looked up from the window and not from the button that mentions them,
// which is how the button reaches its sibling.
constexpr std::string_view kWindow = R"({
  "name": "Window",
  "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                "sizeDelta": [0, 0]},
  "components": [{"type": "CanvasGroup", "alpha": 0.5}],
  "children": [
    {"name": "Close",
     "transform": {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                   "pivot": [1, 1], "sizeDelta": [80, 80], "anchoredPosition": [-10, -10]},
     "components": [
       {"type": "Image", "color": [1, 0, 0, 1]},
       {"type": "Button", "targetGraphic": "Close", "colors": {"fadeDuration": 0.2},
        "onClick": [{"target": "Panel", "component": "GameObject", "action": "SetActive",
                     "argument": false}]}]},
    {"name": "Panel", "transform": {"type": "RectTransform"},
     "components": [{"type": "Text", "text": "hi", "fontSize": 20,
                     "alignment": "MiddleCenter"}]}
  ]
})";

class UiPrefabReadersTest : public UiTest {
 protected:
  static void SetUpTestSuite() { engine::RegisterUiPrefabReaders(); }
};

TEST_F(UiPrefabReadersTest, ReadsAWindowWhoseButtonWorksOnceInstantiated) {
  std::unique_ptr<GameObject> prefab = Read(kWindow);
  // The window's anchors span its parent, so under the canvas it takes up the full 750 x 1334.
  GameObject* window = engine::Instantiate(*prefab, &canvas->transform());

  EXPECT_FLOAT_EQ(window->GetComponent<engine::CanvasGroup>()->alpha(), 0.5f);
  GameObject& close = window->transform().Find("Close")->gameObject();
  auto& closeRect = static_cast<RectTransform&>(close.transform());
  // Corner 2 is the upper right one: (750, 1334) moved by the anchored position of (-10, -10).
  EXPECT_EQ(closeRect.GetWorldCorners()[2], engine::Vector3(740, 1324, 0));
  auto* button = close.GetComponent<engine::Button>();
  // The copy's button must point at the copy's own image, not at the template's.
  EXPECT_EQ(button->targetGraphic(), close.GetComponent<engine::Graphic>());
  EXPECT_FLOAT_EQ(button->colors().fadeDuration, 0.2f);
  GameObject& panel = window->transform().Find("Panel")->gameObject();
  auto* text = panel.GetComponent<engine::Text>();
  EXPECT_EQ(text->text(), "hi");
  EXPECT_EQ(text->alignment(), engine::TextAnchor::MiddleCenter);

  Frame();
  // The button covers x 660 to 740 and y 1244 to 1324, so this point hits it.
  Tap(700, 1300);
  EXPECT_FALSE(panel.activeSelf());
  // The click acted on the copy's panel; an action still bound to the template would have switched
  // this one off.
  EXPECT_TRUE(prefab->transform().Find("Panel")->gameObject().activeSelf());
}

// A message is the asset path, then the place in the JSON with indices counted from 0, then the
// reason.
const struct {
  const char* name;
  std::string_view json;
  const char* message;
} kFaults[] = {
    {"UnknownAction",
     R"({"transform": {"type": "RectTransform"}, "components": [{"type": "Button",
         "onClick": [{"component": "GameObject", "action": "Explode"}]}]})",
     "Prefabs/UI/Window: /components/0/onClick/0/action: no action GameObject.Explode"},
    {"WrongArgument",
     R"({"components": [{"type": "Button", "onClick": [{"component": "GameObject",
         "action": "SetActive", "argument": "no"}]}]})",
     "Prefabs/UI/Window: /components/0/onClick/0/argument: GameObject.SetActive takes a bool, "
     "not a string"},
    {"TargetWithoutTheComponent",
     R"({"components": [{"type": "Button", "onClick": [{"target": "", "component": "Text",
         "action": "SetText", "argument": "x"}]}]})",
     "Prefabs/UI/Window: /components/0/onClick/0/target: 'Window' has no Text"},
    {"UnknownAlignment", R"({"components": [{"type": "Text", "alignment": "Middle"}]})",
     "Prefabs/UI/Window: /components/0/alignment: expected one of UpperLeft, UpperCenter, "
     "UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight"},
};

TEST_F(UiPrefabReadersTest, ReportsFaultsWithTheirPlace) {
  ExpectAuthoredFaults(kFaults, [&](const auto& json) { Read(json); });
}

}  // namespace
