#pragma once

#include <string_view>
#include <vector>

#include "engine/widgets/keyframes.h"

namespace engine {

class AuthoredFields;

// The "time" and "ease" of an authored key (time 0, ease Linear when absent); the value is the
// caller's. Fails for a time outside [0, length] (`within` names the length, as in "the state's
// length"), a time before the previous key's, or an unknown ease.
Keyframe ReadKeyTiming(AuthoredFields& key, const std::vector<Keyframe>& previous, float length,
                       std::string_view within);

}  // namespace engine
