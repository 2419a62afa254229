/*
 * Turns drags, leftover velocity and normalised positions into changes of the content's anchored
 * position. A drag records where the pointer and content started and places the content relative
 * to that; LateUpdate moves it between drags, samples its velocity during one, and raises the
 * change event last. Limits come from CalculateOffset, which compares the view and content boxes
 * in the view's local space. The box helpers dereference the content and the view rectangle
 * without a test, so their callers check both first.
 */
#include "engine/ui/scroll_rect.h"

// Sections: settings and position · drag handlers · per-frame movement · bounds.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Gaps up to this size count as none, so rounding does not keep the spring working.
constexpr float kOffsetTolerance = 0.001f;
// In units per second. Decay by multiplication only approaches zero, so slower speeds are set to
// exactly 0, which MoveFreely needs for its early return.
constexpr float kStoppedSpeed = 1;

// How far an elastic content follows the pointer beyond the view's edge.
float RubberDelta(float overStretching, float viewSize) {
  // The damped share stays below 1, so the content lags the pointer and never gets a whole view
  // size past the edge. In a view of 100, a pull of 100 gives 1 - 1 / 1.55, about 0.355, so the
  // content follows by about 35.5.
  float damped = 1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1);
  return damped * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target over about smoothTime seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  // The floor keeps omega finite when the elasticity is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * deltaTime;
  // Approximates exp(-x) and stays stable for long frames. From 0 towards 10 with no velocity,
  // smoothTime 0.1 and deltaTime 0.02, x is 0.4 and decay about 0.67, so the output is about 0.62
  // and the velocity about 53.6.
  float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // True when the step reached or passed the target, from either side. It then lands exactly on
  // the target at rest instead of swinging past it.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = 0;
  }
  return output;
}

bool Primary(const PointerEventData& eventData) {
  return eventData.button == PointerButton::Primary;
}

}  // namespace

// ---- settings and position ----------------------------------------------------------------------

ScrollRect::ScrollRect(const ScrollRect& other)
    : Cloneable<ScrollRect, Behaviour>(other),
      InitializePotentialDragHandler(other),
      BeginDragHandler(other),
      DragHandler(other),
      EndDragHandler(other),
      content_(other.content_),
      viewport_(other.viewport_),
      horizontal_(other.horizontal_),
      vertical_(other.vertical_),
      movementType_(other.movementType_),
      elasticity_(other.elasticity_),
      inertia_(other.inertia_),
      decelerationRate_(other.decelerationRate_),
      onValueChanged_(other.onValueChanged_->CloneAuthored()) {}

Vector2 ScrollRect::normalizedPosition() const {
  // Axis 0 is x and axis 1 is y in every method that takes an axis.
  return {NormalizedAlong(0), NormalizedAlong(1)};
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
  SetNormalizedAlong(0, position.x);
  SetNormalizedAlong(1, position.y);
}

float ScrollRect::horizontalNormalizedPosition() const {
  return NormalizedAlong(0);
}

void ScrollRect::SetHorizontalNormalizedPosition(float position) {
  SetNormalizedAlong(0, position);
}

float ScrollRect::verticalNormalizedPosition() const {
  return NormalizedAlong(1);
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
  SetNormalizedAlong(1, position);
}

void ScrollRect::SetOnValueChanged(std::shared_ptr<ValueChangedEvent> event) {
  // Null becomes an empty event, because the other methods dereference onValueChanged_ without a
  // test.
  onValueChanged_ = event ? std::move(event) : std::make_shared<ValueChangedEvent>();
}

float ScrollRect::NormalizedAlong(int axis) const {
  if (!content_ || !viewRect()) return 0;
  Bounds view = ViewBounds();
  Bounds content = ContentBounds();
  float hidden = Along(content.size(), axis) - Along(view.size(), axis);
  // With nothing hidden there is no range to divide by, so the answer is just 0 or 1.
  if (hidden <= 0) return Along(view.min, axis) > Along(content.min, axis) ? 1.0f : 0.0f;
  // With a view from 0 to 100 and content from -50 to 250, 200 units are hidden and 50 lie before
  // the view, which gives 0.25.
  return (Along(view.min, axis) - Along(content.min, axis)) / hidden;
}

void ScrollRect::SetNormalizedAlong(int axis, float position) {
  RectTransform* content = content_.get();
  if (!content || !viewRect()) return;
  Bounds view = ViewBounds();
  Bounds bounds = ContentBounds();
  float hidden = Along(bounds.size(), axis) - Along(view.size(), axis);
  // The inverse of NormalizedAlong: position 0.25 with 200 hidden and a view starting at 0 puts
  // the content's start at -50. Positions outside 0 to 1 are not clamped here.
  float wantedMin = Along(view.min, axis) - position * hidden;
  float shift = wantedMin - Along(bounds.min, axis);
  // A shift this small counts as already there; the velocity is then kept too.
  if (std::fabs(shift) <= 0.01f) return;
  Vector2 anchored = content->anchoredPosition();
  Along(anchored, axis) += shift;
  // Set directly, not through SetContentAnchoredPosition, so code can also scroll an axis that is
  // switched off for dragging.
  content->SetAnchoredPosition(anchored);
  // Otherwise the old velocity would carry the content away from the position just set.
  Along(velocity_, axis) = 0;
}

void ScrollRect::RemapReferences(const CloneMap& map) {
  content_ = map.Remap(content_);
  viewport_ = map.Remap(viewport_);
  onValueChanged_->RemapReferences(map);
}

// ---- drag handlers ------------------------------------------------------------------------------

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  // Done before a drag begins, so a press that never becomes a drag still stops the content.
  if (Primary(eventData)) velocity_ = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  RectTransform* content = content_.get();
  if (!Primary(eventData) || !content || !viewRect()) return;
  // Measured in the view's space, which does not move with the content.
  pointerStartLocal_ = viewRect()->ScreenToLocalPoint(eventData.position);
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  RectTransform* content = content_.get();
  if (!dragging_ || !Primary(eventData) || !content || !viewRect()) return;
  // The whole distance since the drag began, not since the last event, so limits applied on the
  // way leave no lasting error between pointer and content.
  Vector2 pointerDelta = viewRect()->ScreenToLocalPoint(eventData.position) - pointerStartLocal_;
  Vector2 position = contentStartPosition_ + pointerDelta;
  // CalculateOffset works from the content's present place, so it gets the wanted position as a
  // difference from there.
  Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  // This puts the content exactly on the edge. Clamped movement stops there; elastic movement then
  // gives back a damped part of the overshoot below.
  position += offset;
  if (movementType_ == MovementType::Elastic) {
    Vector2 viewSize = ViewBounds().size();
    for (int axis = 0; axis < 2; ++axis) {
      if (Along(offset, axis) != 0) {
        Along(position, axis) -= RubberDelta(Along(offset, axis), Along(viewSize, axis));
      }
    }
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (Primary(eventData)) dragging_ = false;
}

// ---- per-frame movement -------------------------------------------------------------------------

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = Vector2::zero();
}

void ScrollRect::LateUpdate() {
  RectTransform* content = content_.get();
  if (!content || !viewRect()) return;
  float deltaTime = Time::unscaledDeltaTime();
  // Guards the division below when time stands still; changes are still reported.
  if (deltaTime > 0) {
    if (!dragging_) MoveFreely(deltaTime);
    // previousPosition_ is last written by RaiseIfChanged, so there is no velocity to sample until
    // that has run once.
    if (dragging_ && inertia_ && hasPrevious_) {
      Vector2 newVelocity = (content->anchoredPosition() - previousPosition_) / deltaTime;
      // Blends towards the newest speed to smooth out jitter: a frame of 0.02 seconds takes over a
      // fifth of the difference, one of 0.1 seconds or more all of it.
      velocity_ = velocity_ + (newVelocity - velocity_) * std::min(deltaTime * 10, 1.0f);
    }
  }
  RaiseIfChanged();
}

void ScrollRect::MoveFreely(float deltaTime) {
  RectTransform* content = content_.get();
  Vector2 offset = CalculateOffset(Vector2::zero());
  if (offset == Vector2::zero() && velocity_ == Vector2::zero()) return;
  Vector2 position = content->anchoredPosition();
  for (int axis = 0; axis < 2; ++axis) {
    float& speed = Along(velocity_, axis);
    if (movementType_ == MovementType::Elastic && Along(offset, axis) != 0) {
      float at = Along(position, axis);
      // The spring starts from the current velocity, so a release while moving carries over
      // smoothly into the return.
      Along(position, axis) =
          SmoothDamp(at, at + Along(offset, axis), speed, elasticity_, deltaTime);
      if (std::fabs(speed) < kStoppedSpeed) speed = 0;
    } else if (inertia_) {
      // The power makes the decay independent of frame rate: at 0.135, two frames of half a second
      // each keep about 0.367, together 0.135.
      speed *= std::pow(decelerationRate_, deltaTime);
      if (std::fabs(speed) < kStoppedSpeed) speed = 0;
      Along(position, axis) += speed * deltaTime;
    } else {
      speed = 0;
    }
  }
  if (movementType_ == MovementType::Clamped) {
    // Corrects the position before it is applied, so clamped content is not shown beyond the edge.
    position += CalculateOffset(position - content->anchoredPosition());
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::RaiseIfChanged() {
  Vector2 position = content_->anchoredPosition();
  Bounds view = ViewBounds();
  Bounds content = ContentBounds();
  // The first call counts as a change, so listeners get a starting value.
  bool changed = !hasPrevious_ || !(position == previousPosition_) ||
                 !(view == previousViewBounds_) || !(content == previousContentBounds_);
  // Stored before the listeners run, so a move made by a listener is noticed on the next call.
  hasPrevious_ = true;
  previousPosition_ = position;
  previousViewBounds_ = view;
  previousContentBounds_ = content;
  if (!changed) return;
  // This copy keeps the event alive if a listener replaces it through SetOnValueChanged.
  std::shared_ptr<ValueChangedEvent> event = onValueChanged_;
  event->Invoke(normalizedPosition());
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* content = content_.get();
  Vector2 current = content->anchoredPosition();
  // An axis that is switched off keeps its present value, whatever the drag or the spring worked
  // out.
  if (!horizontal_) position.x = current.x;
  if (!vertical_) position.y = current.y;
  if (!(position == current)) content->SetAnchoredPosition(position);
}

// ---- bounds -------------------------------------------------------------------------------------

RectTransform* ScrollRect::viewRect() const {
  // The fallback is only for a viewport that was not assigned; an assigned one is used even if
  // get() answers null, hence the callers' tests.
  if (viewport_ != Ref<RectTransform>()) return viewport_.get();
  return dynamic_cast<RectTransform*>(&transform());
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  Rect rect = viewRect()->rect();
  return {rect.min(), rect.max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  // Taking the extremes of all four corners gives an upright box even for rotated content.
  RectTransform::Corners corners = content_->GetCornersIn(*viewRect());
  Vector2 min(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
  Vector2 max(std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest());
  for (const Vector3& corner : corners) {
    min = {std::min(min.x, corner.x), std::min(min.y, corner.y)};
    max = {std::max(max.x, corner.x), std::max(max.y, corner.y)};
  }
  Vector2 viewSize = ViewBounds().size();
  for (int axis = 0; axis < 2; ++axis) {
    float excess = Along(viewSize, axis) - (Along(max, axis) - Along(min, axis));
    if (excess <= 0) continue;
    // The pivot decides which side the padding goes to. For content from 0 to 40 in a view of 100,
    // pivot 0 gives shift -30 and centre 50, so the box is 0 to 100; pivot 1 gives -60 to 40.
    float shift = excess * (Along(content_->pivot(), axis) - 0.5f);
    float center = (Along(min, axis) + Along(max, axis)) / 2 - shift;
    Along(min, axis) = center - Along(viewSize, axis) / 2;
    Along(max, axis) = center + Along(viewSize, axis) / 2;
  }
  return {min, max};
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType_ == MovementType::Unrestricted) return offset;
  Bounds view = ViewBounds();
  Bounds content = ContentBounds();
  bool moves[2] = {horizontal_, vertical_};
  for (int axis = 0; axis < 2; ++axis) {
    if (!moves[axis]) continue;
    // A negative toMin is a gap at the low edge, a positive toMax one at the high edge. With a
    // view from 0 to 100, content from 0 to 300 and delta 20, toMin is -20, so the content must go
    // back by 20.
    float toMin = Along(view.min, axis) - (Along(content.min, axis) + Along(delta, axis));
    float toMax = Along(view.max, axis) - (Along(content.max, axis) + Along(delta, axis));
    // Vertical content hangs from the top, horizontal content from the left.
    if (axis == 1) {
      if (toMax > kOffsetTolerance) {
        Along(offset, axis) = toMax;
      } else if (toMin < -kOffsetTolerance) {
        Along(offset, axis) = toMin;
      }
    } else if (toMin < -kOffsetTolerance) {
      Along(offset, axis) = toMin;
    } else if (toMax > kOffsetTolerance) {
      Along(offset, axis) = toMax;
    }
  }
  return offset;
}

}  // namespace engine
