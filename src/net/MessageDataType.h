#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "net/MessageDataJson.h"

namespace MessageData {

// The key of a reply class: its full name ("MessageData.MapData") and how a reply text becomes
// an object of it. Two keys are the same key when their full names are equal.
class ReplyType {
 public:
  // An empty std::any for the JSON literal null, otherwise the reply as std::shared_ptr<Reply>.
  // Throws engine::FormatException for a text that does not fit.
  using Converter = std::any (*)(std::string_view text);

  ReplyType(std::string fullName, Converter convert)
      : fullName_(std::move(fullName)), convert_(convert) {}

  const std::string& FullName() const { return fullName_; }
  std::any Convert(std::string_view text) const { return convert_(text); }

  friend bool operator==(const ReplyType& a, const ReplyType& b) {
    return a.fullName_ == b.fullName_;
  }

 private:
  std::string fullName_;
  Converter convert_;
};

// The key of one of the reply classes: ReplyTypeOf<MapData>() and so on.
template <class ReplyT>
const ReplyType& ReplyTypeOf() {
  static const ReplyType type(std::string(ReplyT::FullName), [](std::string_view text) {
    std::shared_ptr<ReplyT> reply = ReadReply<ReplyT>(text);
    return reply ? std::any(std::move(reply)) : std::any();
  });
  return type;
}

}  // namespace MessageData

template <>
struct std::hash<MessageData::ReplyType> {
  std::size_t operator()(const MessageData::ReplyType& type) const noexcept {
    return std::hash<std::string>()(type.FullName());
  }
};
