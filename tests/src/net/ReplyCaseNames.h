#pragma once

#include <string>

// Names the cases of a typed test over the reply classes after the class: "MapData" and so on.
// Each case type names its reply class as Case::Reply.
struct ReplyCaseNames {
  template <class Case>
  static std::string GetName(int) {
    const std::string fullName(Case::Reply::FullName);
    return fullName.substr(fullName.find('.') + 1);
  }
};
