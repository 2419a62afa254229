/*
 * Keeps a number within two bounds and mirrors it in the anchors of a fill and a handle rectangle.
 * Changes of value, bounds or rounding go through Set, which clamps, stores, redraws and then
 * tells the listeners. Pointer input takes the same path: a screen position becomes a fraction of
 * the parent rectangle, then a value. Direction affects only how that fraction maps to the screen,
 * so the stored value doesn't depend on it.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Null when the reference is empty, the child has no parent, or the parent is a plain transform
// without a rectangle.
RectTransform* ParentRectOf(const Ref<RectTransform>& child) {
  RectTransform* rectTransform = child.get();
  return rectTransform ? dynamic_cast<RectTransform*>(rectTransform->parent()) : nullptr;
}

}  // namespace

Slider::Slider(const Slider& other)
    : Cloneable<Slider, Selectable>(other),
      DragHandler(other),
      InitializePotentialDragHandler(other),
      minValue_(other.minValue_),
      maxValue_(other.maxValue_),
      wholeNumbers_(other.wholeNumbers_),
      direction_(other.direction_),
      value_(other.value_),
      fillRect_(other.fillRect_),
      handleRect_(other.handleRect_),
      onValueChanged_(other.onValueChanged_->CloneAuthored()) {}

void Slider::SetMinValue(float value) {
  minValue_ = value;
  // Runs the current value through the new bound, so moving a bound can change the value and raise
  // the event.
  Set(value_, true);
}

void Slider::SetMaxValue(float value) {
  maxValue_ = value;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
}

void Slider::SetDirection(Direction direction) {
  direction_ = direction;
  // The value stays as it is, so no listener is called.
  UpdateVisuals();
}

void Slider::SetValue(float value) {
  Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
  Set(value, false);
}

float Slider::normalizedValue() const {
  // Equal bounds would divide by zero below.
  if (maxValue_ == minValue_) return 0;
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
  SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::SetFillRect(Ref<RectTransform> fill) {
  fillRect_ = fill;
  UpdateVisuals();
}

void Slider::SetHandleRect(Ref<RectTransform> handle) {
  handleRect_ = handle;
  UpdateVisuals();
}

void Slider::SetOnValueChanged(std::shared_ptr<ValueChangedEvent> event) {
  // A null event is replaced by a fresh one, because Set, RemapReferences and the copy constructor
  // dereference it unchecked.
  onValueChanged_ = event ? std::move(event) : std::make_shared<ValueChangedEvent>();
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  // The base handler runs first and the slider may be gone afterwards, so the reference is tested
  // before any member is touched.
  Ref<Slider> self(this);
  Selectable::OnPointerDown(eventData);
  if (self && eventData.button == PointerButton::Primary && IsInteractable()) {
    SetFromPointer(eventData);
  }
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (eventData.button == PointerButton::Primary && IsInteractable()) SetFromPointer(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
  // Lets the handle follow the pointer from the first movement.
  eventData.useDragThreshold = false;
}

void Slider::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  // The copy constructor copies the original's references; here they are exchanged for their
  // counterparts in the map.
  fillRect_ = map.Remap(fillRect_);
  handleRect_ = map.Remap(handleRect_);
  onValueChanged_->RemapReferences(map);
}

void Slider::Set(float value, bool notify) {
  float clamped = Clamped(value);
  bool changed = clamped != value_;
  value_ = clamped;
  // Redrawn even when the value is unchanged, since a bound may have moved: 5 in 0..10 sits at
  // 0.5, but at 0.25 once the maximum is 20.
  UpdateVisuals();
  if (changed && notify) {
    // The local pointer keeps the event alive if a listener replaces onValueChanged_ during the
    // call.
    std::shared_ptr<ValueChangedEvent> event = onValueChanged_;
    event->Invoke(value_);
  }
}

float Slider::Clamped(float value) const {
  // The bounds may be given in descending order, while std::clamp requires low <= high.
  float low = std::min(minValue_, maxValue_);
  float high = std::max(minValue_, maxValue_);
  float clamped = std::clamp(value, low, high);
  return wholeNumbers_ ? std::round(clamped) : clamped;
}

bool Slider::reversed() const {
  return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

int Slider::axis() const {
  return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

void Slider::UpdateVisuals() {
  // Anchors grow rightwards and upwards, so reversed directions count from the far end: 0.25 with
  // RightToLeft gives 0.75, a fill from 0.75 to 1 and a handle at 0.75.
  float along = reversed() ? 1 - normalizedValue() : normalizedValue();
  if (RectTransform* fill = fillRect_.get()) {
    Vector2 min = Vector2::zero();
    Vector2 max = Vector2::one();
    if (reversed()) {
      Along(min, axis()) = along;
    } else {
      Along(max, axis()) = along;
    }
    fill->SetAnchors(min, max);
  }
  if (RectTransform* handle = handleRect_.get()) {
    // Only the anchors along the axis move; the handle keeps its authored ones across it.
    Vector2 min = handle->anchorMin();
    Vector2 max = handle->anchorMax();
    Along(min, axis()) = along;
    Along(max, axis()) = along;
    handle->SetAnchors(min, max);
  }
}

void Slider::SetFromPointer(const PointerEventData& eventData) {
  RectTransform* area = ParentRectOf(fillRect_);
  if (!area) area = ParentRectOf(handleRect_);
  if (!area) return;
  Rect rect = area->rect();
  Vector2 size = rect.size();
  // An area without extent has no fraction to compute and would divide by zero.
  if (Along(size, axis()) <= 0) return;
  Vector2 offset = area->ScreenToLocalPoint(eventData.position) - rect.min();
  float along = std::clamp(Along(offset, axis()) / Along(size, axis()), 0.0f, 1.0f);
  // With RightToLeft, a press 50 into an area 200 wide gives 0.25, turned into 0.75; in a range of
  // 0..10 that sets 7.5, or 8 with whole numbers.
  SetNormalizedValue(reversed() ? 1 - along : along);
}

}  // namespace engine
