#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "net/MessageData.h"

// Reading and writing the replies as JSON text. Defined for MapData, UserAbilityData and
// UserBagData.
//
// Reading is strict about kinds: a text member takes a JSON string or null, so a number or a
// flag there fails the whole reply; a book member takes any scalar and keeps its text form; a
// record member takes an object or null, a list member an array of objects or null. Null gives an
// absent member, as does a missing one; members a record does not declare are skipped.
namespace MessageData {

// Absent for the JSON literal null. Throws engine::FormatException, naming the reply and the
// member path ("data.map[2].task"), for a text that is not JSON or does not fit the reply.
template <class ReplyT>
std::shared_ptr<ReplyT> ReadReply(std::string_view text);

// Every declared member in declaration order, absent ones as null.
template <class ReplyT>
std::string WriteReply(const ReplyT& reply);

}  // namespace MessageData
