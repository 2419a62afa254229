#pragma once

namespace engine {

// A component whose opacity tweens can move (a UI graphic's colour alpha, a canvas group's
// alpha). A tween finds it on its target object with GetComponent<AlphaTarget>(): the first
// one attached. SetAlpha runs inside the tween update and must not start or kill tweens.
class AlphaTarget {
 public:
  virtual void SetAlpha(float alpha) = 0;

 protected:
  AlphaTarget() = default;
  AlphaTarget(const AlphaTarget&) = default;
  AlphaTarget& operator=(const AlphaTarget&) = default;
  virtual ~AlphaTarget() = default;
};

}  // namespace engine
