#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace engine {

// Counts the changes to anything the UI draws, so a renderer can tell that a frame would look
// exactly like the last one it painted. Every setter of drawn state notes a change, but only
// when the value really changes; objects and components made or destroyed count too, and so does
// a skeleton view's pose whenever its time moves. A look that changes with time and no setter
// call (a colour fade in progress) is not counted: the renderer notices it as it draws. Main
// thread only.
class DrawChanges {
 public:
  // Grows by at least one with every change; never goes back.
  static std::uint64_t count();
  static void Note();
};

// True when `a` and `b` are the same bit for bit (floats and the structs made of them), or equal
// (strings, shared pointers): no tolerance hides a change that would move a pixel.
template <class T>
bool SameForDrawing(const T& a, const T& b) {
  if constexpr (std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> &&
                !std::is_integral_v<T> && !std::is_enum_v<T>) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  } else {
    return a == b;
  }
}

// Assigns `value` to `field` and notes a change, unless the field already holds it. Returns
// whether it changed.
template <class T, class U>
bool AssignDrawn(T& field, U&& value) {
  if (SameForDrawing<T>(field, value)) return false;
  field = std::forward<U>(value);
  DrawChanges::Note();
  return true;
}

}  // namespace engine
