/*
 * Keeps one counter for the whole process, without locking; Note raises it.
 */
#include "engine/scene/draw_changes.h"

namespace engine {
namespace {

std::uint64_t changes = 0;

}  // namespace

std::uint64_t DrawChanges::count() {
  return changes;
}

void DrawChanges::Note() {
  ++changes;
}

}  // namespace engine
