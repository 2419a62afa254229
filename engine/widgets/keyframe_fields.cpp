/*
 * Reads the timing half of an authored key and checks it against the curve's length and the keys
 * read before it, so a caller that appends each result keeps the time order sampling needs.
 */
#include "engine/widgets/keyframe_fields.h"

#include <optional>
#include <string>

#include "engine/resources/authored_fields.h"

namespace engine {

Keyframe ReadKeyTiming(AuthoredFields& key, const std::vector<Keyframe>& previous, float length,
                       std::string_view within) {
  Keyframe read;
  read.time = key.Float("time", 0);
  if (read.time < 0 || read.time > length) {
    key.Fail("time", "expected a time within " + std::string(within));
  }
  // A time equal to the previous key's passes.
  if (!previous.empty() && read.time < previous.back().time) {
    key.Fail("time", "keys must be in time order");
  }
  std::string ease = key.String("ease", "Linear");
  std::optional<Ease> known = EaseFromName(ease);
  if (!known) key.Fail("ease", "no ease '" + ease + "'");
  read.ease = *known;
  return read;
}

}  // namespace engine
