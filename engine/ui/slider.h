#pragma once

#include <memory>

#include "engine/scene/object.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/persistent_event.h"
#include "engine/ui/selectable.h"

namespace engine {

class RectTransform;

// A value between a minimum and a maximum, shown by a fill rectangle stretched from the start of
// its parent's rectangle and a handle placed at the value along the direction. Pressing or
// dragging inside the fill's parent (else the handle's) sets the value from the pointer.
class Slider : public Cloneable<Slider, Selectable>,
               public DragHandler,
               public InitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  using ValueChangedEvent = PersistentEvent<float>;

  Slider() = default;
  // The copy gets an event of its own with the authored listeners.
  Slider(const Slider& other);

  float minValue() const { return minValue_; }
  void SetMinValue(float value);
  float maxValue() const { return maxValue_; }
  void SetMaxValue(float value);
  // Rounds the value to whole numbers.
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);
  Direction direction() const { return direction_; }
  void SetDirection(Direction direction);

  float value() const { return value_; }
  // Clamped (and rounded with wholeNumbers); raises onValueChanged when the value changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // 0 at the minimum, 1 at the maximum; 0 when they are equal.
  float normalizedValue() const;
  void SetNormalizedValue(float normalized);

  // May be empty.
  const Ref<RectTransform>& fillRect() const { return fillRect_; }
  void SetFillRect(Ref<RectTransform> fill);
  const Ref<RectTransform>& handleRect() const { return handleRect_; }
  void SetHandleRect(Ref<RectTransform> handle);

  // Never null.
  const std::shared_ptr<ValueChangedEvent>& onValueChanged() const { return onValueChanged_; }
  void SetOnValueChanged(std::shared_ptr<ValueChangedEvent> event);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void RemapReferences(const CloneMap& map) override;

 private:
  void Set(float value, bool notify);
  float Clamped(float value) const;
  bool reversed() const;
  int axis() const;
  void UpdateVisuals();
  void SetFromPointer(const PointerEventData& eventData);

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  float value_ = 0;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  std::shared_ptr<ValueChangedEvent> onValueChanged_ = std::make_shared<ValueChangedEvent>();
};

}  // namespace engine
