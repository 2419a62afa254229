#pragma once

#include <string>
#include <vector>

namespace engine {

// Return addresses of the calling thread's stack, cheap to take; turned into text only when a
// report needs it.
class CapturedStack {
 public:
  static CapturedStack Capture(int skip = 0);
  std::string ToString() const;
  bool empty() const { return frames_.empty(); }

 private:
  std::vector<void*> frames_;
};

}  // namespace engine
