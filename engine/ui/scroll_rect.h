#pragma once

#include <memory>

#include "engine/scene/behaviour.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/persistent_event.h"

namespace engine {

class RectTransform;

// Moves a content rectangle inside a viewport by dragging with the primary button. After a drag
// the content keeps moving with its velocity, which decays by decelerationRate per second (with
// inertia); an elastic content springs back inside the viewport over `elasticity` seconds, a
// clamped one never leaves it. Runs on unscaled time, after the frame's updates. The content
// should be a child of the viewport; the viewport defaults to the scroll rect's own rectangle.
// Pair it with a RectMask on the viewport to clip the content.
class ScrollRect : public Cloneable<ScrollRect, Behaviour>,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };
  using ValueChangedEvent = PersistentEvent<Vector2>;

  ScrollRect() = default;
  // Authored state only; the copy gets an event of its own with the authored listeners.
  ScrollRect(const ScrollRect& other);

  // May be empty: then the scroll rect does nothing.
  const Ref<RectTransform>& content() const { return content_; }
  void SetContent(Ref<RectTransform> content) { content_ = content; }
  const Ref<RectTransform>& viewport() const { return viewport_; }
  void SetViewport(Ref<RectTransform> viewport) { viewport_ = viewport; }
  bool horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  MovementType movementType() const { return movementType_; }
  void SetMovementType(MovementType type) { movementType_ = type; }
  float elasticity() const { return elasticity_; }
  void SetElasticity(float seconds) { elasticity_ = seconds; }
  bool inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  // The share of velocity left after one second.
  float decelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float rate) { decelerationRate_ = rate; }

  // UI units per second.
  const Vector2& velocity() const { return velocity_; }
  void SetVelocity(Vector2 velocity) { velocity_ = velocity; }
  void StopMovement() { velocity_ = Vector2::zero(); }
  bool dragging() const { return dragging_; }

  // 0 where the content's left (bottom) edge meets the viewport's, 1 where its right (top) edge
  // does. Content no larger than the viewport answers 1 when it sits above or right of the
  // viewport's start, else 0.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 position);
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float position);
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float position);

  // Raised with the normalised position when the content or the viewport moved or resized,
  // once a frame at most. Never null.
  const std::shared_ptr<ValueChangedEvent>& onValueChanged() const { return onValueChanged_; }
  void SetOnValueChanged(std::shared_ptr<ValueChangedEvent> event);

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void RemapReferences(const CloneMap& map) override;

 protected:
  void OnDisable() override;
  void LateUpdate() override;

 private:
  // A box in the viewport's space.
  struct Bounds {
    Vector2 min;
    Vector2 max;

    Vector2 size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
  };

  RectTransform* viewRect() const;
  Bounds ViewBounds() const;
  // Content narrower than the view counts as wide as the view, placed by the content's pivot.
  Bounds ContentBounds() const;
  // How far the content, moved by delta, must move back to sit inside the view.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  float NormalizedAlong(int axis) const;
  void SetNormalizedAlong(int axis, float position);
  void MoveFreely(float deltaTime);
  void RaiseIfChanged();

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  std::shared_ptr<ValueChangedEvent> onValueChanged_ = std::make_shared<ValueChangedEvent>();

  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStartLocal_;
  Vector2 contentStartPosition_;
  bool hasPrevious_ = false;
  Vector2 previousPosition_;
  Bounds previousViewBounds_;
  Bounds previousContentBounds_;
};

}  // namespace engine
