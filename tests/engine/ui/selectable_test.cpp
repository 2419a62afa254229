/*
 * Drives a selectable by calling its pointer handlers directly and checks what its image shows,
 * either a fading tint or a swapped sprite. The fixture and the table loops build their controls
 * with MakeControl, so a control starts in the normal state under a panel that can be deactivated
 * or given a canvas group. One table of interactions serves both transitions: the tint test steps
 * past the fade before it looks, the sprite test looks at once.
 */
#include "engine/ui/selectable.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/render/png_file.h"
#include "engine/resources/prefab_reader.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui_prefab_readers.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::PointerButton;
using engine::PointerEventData;
using engine::RectTransform;
using engine::Selectable;
using engine::SelectionState;

// The three tints differ from one another and from white, so a wrong state cannot pass for the
// expected one.
const Color kHighlighted{0.5f, 0.5f, 0.5f, 1};
const Color kPressed{0.2f, 0.2f, 0.2f, 1};
const Color kDisabled{0.4f, 0.4f, 0.4f, 0.5f};

// A selectable tinting its own image, fading over 0.1 s, inside a panel.
struct Control {
  GameObject* panel;
  engine::Image* image;
  Selectable* selectable;
};

// No target graphic is set: the tests rely on the selectable driving the image on its own object.
// The panel is the parent, so deactivating it or adding a group to it reaches the selectable from
// above.
Control MakeControl() {
  GameObject* panel = GameObject::CreateWith<RectTransform>("Panel");
  GameObject* object = GameObject::CreateWith<RectTransform>("Control", &panel->transform());
  auto* image = object->AddComponent<engine::Image>();
  auto* selectable = object->AddComponent<Selectable>();
  engine::ColorBlock colors;
  colors.highlightedColor = kHighlighted;
  colors.pressedColor = kPressed;
  colors.disabledColor = kDisabled;
  // With this duration a 0.05 s step is exactly half a fade, and the 0.2 s steps used further down
  // outlast it.
  colors.fadeDuration = 0.1f;
  selectable->SetColors(colors);
  return {panel, image, selectable};
}

class SelectableTest : public EngineTest {
 protected:
  SelectableTest() {
    Control control = MakeControl();
    panel = control.panel;
    image = control.image;
    selectable = control.selectable;
  }

  // The handlers take the event by non-const reference, so callers need a named object rather than
  // a temporary.
  static PointerEventData Data(PointerButton button = PointerButton::Primary) {
    PointerEventData data;
    data.button = button;
    return data;
  }

  GameObject* panel;
  engine::Image* image;
  Selectable* selectable;
};

TEST_F(SelectableTest, FadesTheTintOverTheFadeDurationOfUnscaledTime) {
  // With scaled time stopped, a fade that ran on it would stay white throughout this test.
  engine::Time::SetTimeScale(0);
  // This frame passes before the pointer enters, so its 0.02 s must not count towards the fade.
  StepFrames(1, 0.02);
  PointerEventData data = Data();
  selectable->OnPointerEnter(data);
  // Entering starts the fade but applies none of it until a frame has passed.
  EXPECT_EQ(image->tint(), Color::white());
  StepFrames(1, 0.05);
  // 0.05 s of 0.1 s is a weight of 0.5, so a channel going from 1 to 0.5 stands at 0.75.
  EXPECT_EQ(image->tint(), Lerp(Color::white(), kHighlighted, 0.5f));
  StepFrames(1, 0.05);
  EXPECT_EQ(image->tint(), kHighlighted);
  // Time beyond the fade's end must hold the target and not run past it.
  StepFrames(3, 0.05);
  EXPECT_EQ(image->tint(), kHighlighted);
  EXPECT_EQ(image->drawnColor(), kHighlighted);
}

TEST_F(SelectableTest, AFadeStartsFromTheTintReachedSoFar) {
  PointerEventData data = Data();
  selectable->OnPointerEnter(data);
  StepFrames(1, 0.05);
  selectable->OnPointerExit(data);
  // Leaving does not jump: the tint is still 0.75 per channel here, and the way back to white
  // starts from that value.
  EXPECT_EQ(image->tint(), Lerp(Color::white(), kHighlighted, 0.5f));
  StepFrames(1, 0.1);
  EXPECT_EQ(image->tint(), Color::white());
}

// Shared by the tint test and the sprite swap test. The tint column serves the first; the second
// derives its sprite from the state and expects the tint to stay white.
const struct {
  const char* name;
  std::function<void(Selectable&, GameObject& panel)> act;
  SelectionState state;
  Color tint;
} kStateCases[] = {
    {"Untouched", [](Selectable&, GameObject&) {}, SelectionState::Normal, Color::white()},
    {"PointerOver",
     [](Selectable& s, GameObject&) {
       PointerEventData d;
       s.OnPointerEnter(d);
     },
     SelectionState::Highlighted, kHighlighted},
    {"PrimaryDown",
     [](Selectable& s, GameObject&) {
       // The button is left at its default, and the case holds because that default is the primary
       // one.
       PointerEventData d;
       s.OnPointerEnter(d);
       s.OnPointerDown(d);
     },
     SelectionState::Pressed, kPressed},
    {"SecondaryDownIsIgnored",
     [](Selectable& s, GameObject&) {
       PointerEventData d;
       // Entering highlights whatever button the event carries; it is the press that the secondary
       // button does not cause.
       d.button = PointerButton::Secondary;
       s.OnPointerEnter(d);
       s.OnPointerDown(d);
     },
     SelectionState::Highlighted, kHighlighted},
    {"Released",
     [](Selectable& s, GameObject&) {
       PointerEventData d;
       s.OnPointerEnter(d);
       s.OnPointerDown(d);
       // The pointer is still inside after the release, so the state falls back to highlighted and
       // not to normal.
       s.OnPointerUp(d);
     },
     SelectionState::Highlighted, kHighlighted},
    {"NotInteractable", [](Selectable& s, GameObject&) { s.SetInteractable(false); },
     SelectionState::Disabled, kDisabled},
    {"EnclosingGroupForbids",
     [](Selectable&, GameObject& panel) {
       // The group is added after the selectable exists, so the selectable has to notice a change
       // made on its parent later on.
       panel.AddComponent<engine::CanvasGroup>()->SetInteractable(false);
     },
     SelectionState::Disabled, kDisabled},
    {"EnclosingGroupAllowsAgain",
     [](Selectable&, GameObject& panel) {
       auto* group = panel.AddComponent<engine::CanvasGroup>();
       group->SetInteractable(false);
       group->SetInteractable(true);
     },
     SelectionState::Normal, Color::white()},
};

TEST_F(SelectableTest, ShowsItsStateThroughTheTint) {
  for (const auto& c : kStateCases) {
    SCOPED_TRACE(c.name);
    // A fresh control keeps pointer flags and canvas groups of one case out of the next.
    Control control = MakeControl();
    c.act(*control.selectable, *control.panel);
    // Twice the fade duration, so the tint has settled when it is compared.
    StepFrames(1, 0.2);
    EXPECT_EQ(control.selectable->currentSelectionState(), c.state);
    EXPECT_EQ(control.image->tint(), c.tint);
  }
}

// One sprite per state, and the image's own.
struct SwapSprites {
  // The sprites can share one pixel because the tests compare their addresses and not their
  // content.
  std::shared_ptr<const engine::PixelData> pixels =
      std::make_shared<const engine::PixelData>(engine::PixelData{1, 1, {0, 0, 0, 255}});
  // The sprites must stay below the pixels: members are initialised in declaration order and these
  // are built from that pointer.
  engine::Sprite own{pixels};
  engine::Sprite highlighted{pixels};
  engine::Sprite pressed{pixels};
  engine::Sprite disabled{pixels};

  // Returns a pointer into this object, so it is valid for as long as the object lives. Normal
  // leaves the switch and gets the image's own sprite.
  const engine::Sprite* For(SelectionState state) const {
    switch (state) {
      case SelectionState::Highlighted:
        return &highlighted;
      case SelectionState::Pressed:
        return &pressed;
      case SelectionState::Disabled:
        return &disabled;
      case SelectionState::Normal:
        break;
    }
    return &own;
  }
};

TEST_F(SelectableTest, TheSpriteSwapShowsEachStatesSpriteAtOnceAndKeepsTheTint) {
  SwapSprites sprites;
  for (const auto& c : kStateCases) {
    SCOPED_TRACE(c.name);
    Control control = MakeControl();
    control.image->SetSprite(&sprites.own);
    control.selectable->SetTransition(Selectable::Transition::SpriteSwap);
    control.selectable->SetSpriteState({&sprites.highlighted, &sprites.pressed, &sprites.disabled});
    c.act(*control.selectable, *control.panel);
    // No frame runs between the action and this check, so a swap that waited for the next update
    // would fail.
    EXPECT_EQ(control.image->activeSprite().get(), sprites.For(c.state));
    // The swap shows through activeSprite alone; the sprite assigned to the image has to survive
    // it, or there would be nothing to return to.
    EXPECT_EQ(control.image->sprite().get(), &sprites.own);
    EXPECT_EQ(control.image->tint(), Color::white());
  }
}

TEST_F(SelectableTest, TheSpriteSwapWithoutAStatesSpriteShowsTheImagesOwn) {
  SwapSprites sprites;
  image->SetSprite(&sprites.own);
  selectable->SetTransition(Selectable::Transition::SpriteSwap);
  selectable->SetSpriteState({&sprites.highlighted, {}, {}});
  PointerEventData data = Data();
  selectable->OnPointerEnter(data);
  selectable->OnPointerDown(data);
  // The highlighted sprite was showing just before, so a missing pressed sprite must lead back to
  // the image's own and not keep the last one.
  EXPECT_EQ(image->activeSprite().get(), &sprites.own);
  selectable->OnPointerUp(data);
  EXPECT_EQ(image->activeSprite().get(), &sprites.highlighted);
  panel->SetActive(false);
  EXPECT_EQ(image->activeSprite().get(), &sprites.own) << "disabling shows the normal look";
}

TEST_F(SelectableTest, AButtonTemplateNamesItsStateSprites) {
  TempDir resources;
  engine::RegisterPictureDecoders();
  engine::RegisterUiPrefabReaders();
  // The picture is two pixels wide so that the width check below can tell that this file was
  // loaded.
  engine::WritePng({2, 1, {0, 0, 0, 255, 0, 0, 0, 255}}, resources.Child("down.png"));
  // The template's "down" is looked up under this root, without the file extension.
  engine::Resources::SetRoot(resources.path());
  constexpr std::string_view kButton = R"({"transform": {"type": "RectTransform"},
    "components": [{"type": "Image"},
                   {"type": "Button", "transition": "SpriteSwap",
                    "spriteState": {"pressedSprite": "down"}}]})";
  std::unique_ptr<GameObject> prefab = engine::ReadPrefab(
      {reinterpret_cast<const std::uint8_t*>(kButton.data()), kButton.size()}, "Button");
  auto* button = prefab->GetComponent<engine::Button>();
  EXPECT_EQ(button->transition(), Selectable::Transition::SpriteSwap);
  // Must stop the test on failure, since the next line dereferences the sprite.
  ASSERT_TRUE(button->spriteState().pressedSprite);
  EXPECT_EQ(button->spriteState().pressedSprite->pixels()->width, 2);
  EXPECT_FALSE(button->spriteState().highlightedSprite);
  EXPECT_FALSE(button->spriteState().disabledSprite);
  // The template goes first because its button refers to a loaded sprite; the loaded resources
  // follow, before the test leaves its temporary directory.
  prefab.reset();
  engine::Resources::UnloadAll();
  engine::Resources::SetRoot("");
}

TEST_F(SelectableTest, DisablingForgetsThePointerAndClearsTheTintAtOnce) {
  PointerEventData data = Data();
  selectable->OnPointerEnter(data);
  selectable->OnPointerDown(data);
  // Lets the pressed tint settle, so that the white found after deactivation can only come from an
  // immediate reset.
  StepFrames(1, 0.2);
  panel->SetActive(false);
  EXPECT_EQ(image->tint(), Color::white());
  panel->SetActive(true);
  // No release or exit was sent, so deactivation itself must have cleared both flags.
  EXPECT_FALSE(selectable->isPointerDown());
  EXPECT_FALSE(selectable->isPointerInside());
  EXPECT_EQ(selectable->currentSelectionState(), SelectionState::Normal);
}

}  // namespace
