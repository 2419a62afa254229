/*
 * Builds UI components from authored prefab fields and registers one reader per component type. A
 * reader creates its component, sets plain values at once and returns it to the caller; references
 * to other objects and listeners are queued with AfterTree, since their targets may not exist yet.
 * The queued callbacks keep a raw pointer to the component, or share its event, so the component
 * must still exist when they run. Helpers for graphics and selectables read the fields those types
 * have in common.
 */
#include "engine/ui/ui_prefab_readers.h"

#include "engine/ui/ui_field_readers.h"

// Sections: field helpers · listeners · transform and canvas · graphics · controls ·
// registration.
//
// Fields per type (all optional; references are object paths relative to the template's root;
// listeners are arrays of {"target": path, "component": type, "action": name, "argument": value}
// calling ActionRegistry actions):
//   RectTransform  position, rotation, scale (as Transform); anchorMin [0.5, 0.5],
//                  anchorMax [0.5, 0.5], pivot [0.5, 0.5], sizeDelta [100, 100],
//                  anchoredPosition (default: x and y of position)
//   Canvas         referenceResolution [750, 1334], matchWidthOrHeight 0, sortingOrder 0
//   CanvasGroup    alpha 1, interactable true, blocksRaycasts true, ignoreParentGroups false
//   graphics       color [1, 1, 1, 1], raycastTarget true, material (resource path)
//   Image          sprite (resource path), imageType "Simple" | "Sliced"
//   RawImage       texture (resource path), uvRect [0, 0, 1, 1]
//   Text           text "", fontSize 14, alignment "UpperLeft" (… "LowerRight"), lineSpacing 1,
//                  richText true, horizontalOverflow "Wrap" | "Overflow"
//   Outline        effectColor [0, 0, 0, 0.5], effectDistance [1, -1], useGraphicAlpha true
//   selectables    interactable true, transition "ColorTint" | "SpriteSwap" | "None",
//                  targetGraphic (path), colors {normalColor, highlightedColor, pressedColor,
//                  disabledColor, colorMultiplier 1, fadeDuration 0.1}, spriteState
//                  {highlightedSprite, pressedSprite, disabledSprite} (resource paths)
//   Button         onClick (listeners)
//   Slider         minValue 0, maxValue 1, wholeNumbers false, direction "LeftToRight" (…),
//                  value 0, fillRect, handleRect (paths), onValueChanged (listeners)
//   ScrollRect     content, viewport (paths), horizontal true, vertical true, movementType
//                  "Elastic" | "Unrestricted" | "Clamped", elasticity 0.1, inertia true,
//                  decelerationRate 0.135, onValueChanged (listeners)
//   EventSystem    dragThreshold 10
//   HorizontalLayoutGroup  spacing 0

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/platform/exceptions.h"
#include "engine/resources/authored_fields.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/material.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

using nlohmann::json;

// ---- field helpers ------------------------------------------------------------------------------

// Calls set(T&) with what the path names, once the tree exists.
template <class T, class Set>
void ReferenceField(AuthoredFields& fields, std::string_view key, Set set) {
  // An absent key leaves the component's reference untouched, while a value of the wrong type
  // fails here, during reading, rather than when the tree is linked.
  const json* value = fields.Raw(key);
  if (!value) return;
  if (!value->is_string()) fields.Fail(key, "expected an object path");
  // The path, its position in the document and the setter are captured by value, because the
  // callback runs after this function has returned.
  fields.AfterTree([set, path = value->get<std::string>(), at = fields.PointerOf(key)](
                       const PrefabLinker& linker) { set(linker.At<T>(path, at)); });
}

Rect RectField(AuthoredFields& fields, std::string_view key, Rect fallback) {
  const json* value = fields.Raw(key);
  if (!value) return fallback;
  // The size is checked before the elements are indexed below.
  if (!value->is_array() || value->size() != 4) fields.Fail(key, "expected [x, y, width, height]");
  std::array<float, 4> numbers{};
  for (std::size_t i = 0; i < 4; ++i) {
    if (!(*value)[i].is_number()) fields.Fail(key, "expected [x, y, width, height]");
    numbers[i] = (*value)[i].get<float>();
  }
  return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

// ---- transform and canvas -----------------------------------------------------------------------

void ReadRectTransform(RectTransform& rectTransform, AuthoredFields& fields) {
  ReadTransformFields(rectTransform, fields);
  // ReadTransformFields has run by now, so this is the position after the plain transform fields.
  // It is taken before the anchors, pivot and size are set, so that those setters can't influence
  // the default used below.
  Vector3 position = rectTransform.localPosition();
  rectTransform.SetAnchors(fields.Vec2("anchorMin", {0.5f, 0.5f}),
                           fields.Vec2("anchorMax", {0.5f, 0.5f}));
  rectTransform.SetPivot(fields.Vec2("pivot", {0.5f, 0.5f}));
  rectTransform.SetSizeDelta(fields.Vec2("sizeDelta", {100, 100}));
  // Without an authored anchoredPosition, a position of [20, -5, 0] gives (20, -5). Set last, once
  // the anchors, pivot and size it is combined with are in place.
  rectTransform.SetAnchoredPosition(fields.Vec2("anchoredPosition", {position.x, position.y}));
}

std::unique_ptr<Canvas> ReadCanvas(AuthoredFields& fields) {
  // As in most readers here, each setter is called even for an absent field, so the result follows
  // the defaults written here and not the initial values of the class. A changed default has to be
  // changed here as well.
  auto canvas = std::make_unique<Canvas>();
  canvas->SetReferenceResolution(
      fields.Vec2("referenceResolution", Canvas::kDefaultReferenceResolution));
  canvas->SetMatchWidthOrHeight(fields.Float("matchWidthOrHeight", 0));
  canvas->SetSortingOrder(fields.Int("sortingOrder", 0));
  return canvas;
}

std::unique_ptr<CanvasGroup> ReadCanvasGroup(AuthoredFields& fields) {
  auto group = std::make_unique<CanvasGroup>();
  group->SetAlpha(fields.Float("alpha", 1));
  group->SetInteractable(fields.Bool("interactable", true));
  group->SetBlocksRaycasts(fields.Bool("blocksRaycasts", true));
  group->SetIgnoreParentGroups(fields.Bool("ignoreParentGroups", false));
  return group;
}

// ---- graphics -----------------------------------------------------------------------------------

void ReadGraphic(Graphic& graphic, AuthoredFields& fields) {
  // Shared by the image, raw image and text readers, which call it before reading fields of their
  // own.
  graphic.SetColor(fields.Colour("color", Color::white()));
  graphic.SetRaycastTarget(fields.Bool("raycastTarget", true));
  graphic.SetMaterial(fields.LoadedAsset<Material>("material", AssetKind::Material));
}

std::unique_ptr<Image> ReadImage(AuthoredFields& fields) {
  auto image = std::make_unique<Image>();
  ReadGraphic(*image, fields);
  image->SetSprite(fields.LoadedAsset<Sprite>("sprite", AssetKind::Sprite));
  // The table is the list of authored names; a new image type can't be authored until it has a
  // pair here.
  image->SetType(EnumField(fields, "imageType", Image::Type::Simple,
                           std::array{std::pair{"Simple", Image::Type::Simple},
                                      std::pair{"Sliced", Image::Type::Sliced}}));
  return image;
}

std::unique_ptr<RawImage> ReadRawImage(AuthoredFields& fields) {
  auto image = std::make_unique<RawImage>();
  ReadGraphic(*image, fields);
  image->SetTexture(fields.LoadedAsset<Texture>("texture", AssetKind::Texture));
  // uvRect is a plain array rather than a nested object, so it goes through RectField; the default
  // covers the whole texture.
  image->SetUvRect(RectField(fields, "uvRect", Rect(0, 0, 1, 1)));
  return image;
}

// Pairs names with enumerators, so the order here is free, unlike the order in TextAnchor itself,
// which the layout computes with. An anchor added there needs a pair here to be authored.
constexpr std::array kTextAnchors{std::pair{"UpperLeft", TextAnchor::UpperLeft},
                                  std::pair{"UpperCenter", TextAnchor::UpperCenter},
                                  std::pair{"UpperRight", TextAnchor::UpperRight},
                                  std::pair{"MiddleLeft", TextAnchor::MiddleLeft},
                                  std::pair{"MiddleCenter", TextAnchor::MiddleCenter},
                                  std::pair{"MiddleRight", TextAnchor::MiddleRight},
                                  std::pair{"LowerLeft", TextAnchor::LowerLeft},
                                  std::pair{"LowerCenter", TextAnchor::LowerCenter},
                                  std::pair{"LowerRight", TextAnchor::LowerRight}};

std::unique_ptr<Text> ReadText(AuthoredFields& fields) {
  // No font is read, so the text is drawn in the default font until SetFont gives it one of its
  // own.
  auto text = std::make_unique<Text>();
  ReadGraphic(*text, fields);
  text->SetText(fields.String("text", ""));
  text->SetFontSize(fields.Int("fontSize", 14));
  text->SetAlignment(EnumField(fields, "alignment", TextAnchor::UpperLeft, kTextAnchors));
  text->SetLineSpacing(fields.Float("lineSpacing", 1));
  text->SetSupportRichText(fields.Bool("richText", true));
  // "Wrap" breaks lines at the rectangle's width, "Overflow" only at line feeds.
  text->SetHorizontalOverflow(
      EnumField(fields, "horizontalOverflow", HorizontalWrapMode::Wrap,
                std::array{std::pair{"Wrap", HorizontalWrapMode::Wrap},
                           std::pair{"Overflow", HorizontalWrapMode::Overflow}}));
  return text;
}

std::unique_ptr<Outline> ReadOutline(AuthoredFields& fields) {
  auto outline = std::make_unique<Outline>();
  // Half-transparent black unless authored.
  outline->SetEffectColor(fields.Colour("effectColor", {0, 0, 0, 0.5f}));
  outline->SetEffectDistance(fields.Vec2("effectDistance", {1, -1}));
  outline->SetUseGraphicAlpha(fields.Bool("useGraphicAlpha", true));
  return outline;
}

// ---- controls -----------------------------------------------------------------------------------

ColorBlock ReadColors(AuthoredFields& fields) {
  // The fallbacks are ColorBlock's own initial values, unlike in the readers above, so the
  // defaults are kept in one place. An object naming only pressedColor changes that colour and
  // leaves the other entries alone.
  ColorBlock colors;
  AuthoredFields* nested = fields.Nested("colors");
  if (!nested) return colors;
  colors.normalColor = nested->Colour("normalColor", colors.normalColor);
  colors.highlightedColor = nested->Colour("highlightedColor", colors.highlightedColor);
  colors.pressedColor = nested->Colour("pressedColor", colors.pressedColor);
  colors.disabledColor = nested->Colour("disabledColor", colors.disabledColor);
  colors.colorMultiplier = nested->Float("colorMultiplier", colors.colorMultiplier);
  colors.fadeDuration = nested->Float("fadeDuration", colors.fadeDuration);
  return colors;
}

SpriteState ReadSpriteState(AuthoredFields& fields) {
  SpriteState sprites;
  AuthoredFields* nested = fields.Nested("spriteState");
  if (!nested) return sprites;
  // Once the nested object exists, the three sprites are assigned whether or not their keys are
  // present.
  sprites.highlightedSprite = nested->LoadedAsset<Sprite>("highlightedSprite", AssetKind::Sprite);
  sprites.pressedSprite = nested->LoadedAsset<Sprite>("pressedSprite", AssetKind::Sprite);
  sprites.disabledSprite = nested->LoadedAsset<Sprite>("disabledSprite", AssetKind::Sprite);
  return sprites;
}

// For a selectable that is no button or slider; it adds nothing to the common fields.
std::unique_ptr<Selectable> ReadPlainSelectable(AuthoredFields& fields) {
  auto selectable = std::make_unique<Selectable>();
  ReadSelectable(*selectable, fields);
  return selectable;
}

std::unique_ptr<Button> ReadButton(AuthoredFields& fields) {
  auto button = std::make_unique<Button>();
  ReadSelectable(*button, fields);
  // The action is looked up while reading, but the listener is added after the tree exists. The
  // queued callback shares this very event, so replacing the button's event before then would
  // leave the listeners on the old one.
  ListenersField(fields, "onClick", button->onClick());
  return button;
}

std::unique_ptr<Slider> ReadSlider(AuthoredFields& fields) {
  auto slider = std::make_unique<Slider>();
  ReadSelectable(*slider, fields);
  // The range and rounding come before the value, which is clamped to whatever range is set at
  // that moment. With an authored range of 10..20 and value 15, setting the value first would
  // clamp it to 1 in the initial 0..1, and the new bounds would then lift it to 10.
  slider->SetMinValue(fields.Float("minValue", 0));
  // Setting the bounds may raise the event, as when a minimum of 10 pushes the initial 0 to 1, but
  // the authored listeners are not attached yet and don't hear it.
  slider->SetMaxValue(fields.Float("maxValue", 1));
  slider->SetWholeNumbers(fields.Bool("wholeNumbers", false));
  slider->SetDirection(
      EnumField(fields, "direction", Slider::Direction::LeftToRight,
                std::array{std::pair{"LeftToRight", Slider::Direction::LeftToRight},
                           std::pair{"RightToLeft", Slider::Direction::RightToLeft},
                           std::pair{"BottomToTop", Slider::Direction::BottomToTop},
                           std::pair{"TopToBottom", Slider::Direction::TopToBottom}}));
  // Loading a prefab is not a change by the user, so the value is set silently.
  slider->SetValueWithoutNotify(fields.Float("value", 0));
  // The callbacks outlive the local unique_ptr. The raw pointer stays valid when ownership moves
  // to the caller, as the slider itself doesn't move.
  Slider* target = slider.get();
  ReferenceField<RectTransform>(fields, "fillRect",
                                [target](RectTransform& fill) { target->SetFillRect(&fill); });
  ReferenceField<RectTransform>(
      fields, "handleRect", [target](RectTransform& handle) { target->SetHandleRect(&handle); });
  ListenersField(fields, "onValueChanged", slider->onValueChanged());
  return slider;
}

std::unique_ptr<ScrollRect> ReadScrollRect(AuthoredFields& fields) {
  auto scroll = std::make_unique<ScrollRect>();
  // Captured raw for the same reason as in ReadSlider.
  ScrollRect* target = scroll.get();
  // Only queued here: content and viewport are set after the tree exists, and so after the
  // settings below, although they are written first.
  ReferenceField<RectTransform>(fields, "content",
                                [target](RectTransform& content) { target->SetContent(&content); });
  ReferenceField<RectTransform>(
      fields, "viewport", [target](RectTransform& viewport) { target->SetViewport(&viewport); });
  scroll->SetHorizontal(fields.Bool("horizontal", true));
  scroll->SetVertical(fields.Bool("vertical", true));
  scroll->SetMovementType(
      EnumField(fields, "movementType", ScrollRect::MovementType::Elastic,
                std::array{std::pair{"Elastic", ScrollRect::MovementType::Elastic},
                           std::pair{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                           std::pair{"Clamped", ScrollRect::MovementType::Clamped}}));
  scroll->SetElasticity(fields.Float("elasticity", 0.1f));
  scroll->SetInertia(fields.Bool("inertia", true));
  scroll->SetDecelerationRate(fields.Float("decelerationRate", 0.135f));
  // Has to use the event the scroll rect holds at this point, because the listeners are bound to
  // that object later.
  ListenersField(fields, "onValueChanged", scroll->onValueChanged());
  return scroll;
}

std::unique_ptr<EventSystem> ReadEventSystem(AuthoredFields& fields) {
  auto system = std::make_unique<EventSystem>();
  // Applies to drags in general; a slider opts out by clearing useDragThreshold when a drag may
  // begin.
  system->SetDragThreshold(fields.Float("dragThreshold", 10));
  return system;
}

}  // namespace

// ---- registration -------------------------------------------------------------------------------

void ReadSelectable(Selectable& selectable, AuthoredFields& fields) {
  // Defined outside the unnamed namespace because ui_field_readers.h declares it for readers of
  // other controls. Those should call it on the component they return, as the buttons and sliders
  // here do.
  selectable.SetInteractable(fields.Bool("interactable", true));
  selectable.SetTransition(
      EnumField(fields, "transition", Selectable::Transition::ColorTint,
                std::array{std::pair{"ColorTint", Selectable::Transition::ColorTint},
                           std::pair{"SpriteSwap", Selectable::Transition::SpriteSwap},
                           std::pair{"None", Selectable::Transition::None}}));
  selectable.SetColors(ReadColors(fields));
  selectable.SetSpriteState(ReadSpriteState(fields));
  // The target may be a graphic elsewhere in the tree, so it is resolved later. `selectable` is
  // held by address and has to stay alive until then.
  ReferenceField<Graphic>(fields, "targetGraphic", [target = &selectable](Graphic& graphic) {
    target->SetTargetGraphic(&graphic);
  });
}

// Must run before a prefab that uses these types is read. The names are the component types as
// authored, so renaming one breaks existing prefabs.
void RegisterUiPrefabReaders() {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  // Registered as a transform: its reader fills a RectTransform it is handed, whereas the
  // component readers create and return their own object.
  registry.RegisterTransform<RectTransform>("RectTransform", &ReadRectTransform);
  registry.RegisterComponent<Canvas>("Canvas", &ReadCanvas);
  registry.RegisterComponent<CanvasGroup>("CanvasGroup", &ReadCanvasGroup);
  registry.RegisterComponent<Image>("Image", &ReadImage);
  registry.RegisterComponent<RawImage>("RawImage", &ReadRawImage);
  registry.RegisterComponent<Text>("Text", &ReadText);
  registry.RegisterComponent<Outline>("Outline", &ReadOutline);
  registry.RegisterComponent<RectMask>(
      "RectMask", [](AuthoredFields&) { return std::make_unique<RectMask>(); });
  registry.RegisterComponent<Selectable>("Selectable", &ReadPlainSelectable);
  registry.RegisterComponent<Button>("Button", &ReadButton);
  registry.RegisterComponent<Slider>("Slider", &ReadSlider);
  registry.RegisterComponent<ScrollRect>("ScrollRect", &ReadScrollRect);
  registry.RegisterComponent<HorizontalLayoutGroup>(
      "HorizontalLayoutGroup", [](AuthoredFields& fields) {
        auto row = std::make_unique<HorizontalLayoutGroup>();
        // The only field of the group, read in place rather than in a named reader.
        row->SetSpacing(fields.Float("spacing", 0));
        return row;
      });
  registry.RegisterComponent<EventSystem>("EventSystem", &ReadEventSystem);
}

}  // namespace engine
