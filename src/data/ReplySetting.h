#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "util/StringUtils.h"

// What the three reply settings share.
namespace ReplySetting {

// Takes the reply `param` holds (as std::shared_ptr<ReplyT>, the way the conversion makes it)
// as `reply`, sharing the object itself. False, leaving `reply` alone, for anything else.
template <class ReplyT>
bool TakeReply(const std::any& param, std::shared_ptr<const ReplyT>& reply) {
  const auto* held = std::any_cast<std::shared_ptr<ReplyT>>(&param);
  if (held == nullptr || *held == nullptr) return false;
  reply = *held;
  return true;
}

// The first entry of the reply's data.map whose `key` converts to `id`; absent when the reply
// has no data, no list or no such entry. The entry keeps the whole reply alive.
template <class ReplyT, class Entry>
std::shared_ptr<const Entry> FindEntry(const std::shared_ptr<const ReplyT>& reply,
                                       std::optional<std::string> Entry::*key, std::int32_t id) {
  if (!reply->data || !reply->data->map) return nullptr;
  for (const Entry& entry : *reply->data->map) {
    if (StringUtils::StringToInt(entry.*key) == id)
      return std::shared_ptr<const Entry>(reply, &entry);
  }
  return nullptr;
}

}  // namespace ReplySetting
