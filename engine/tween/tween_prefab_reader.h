#pragma once

namespace engine {

// Registers "TweenSet" with the ComponentRegistry; call at start-up, before the first template
// is read. Fields (all optional):
//   timeMode  "Unscaled" | "Scaled" (default "Unscaled")
//   groups    [{repeat false, startDelay 0, items [...]}]
//   items     {target (object path; absent for the set's own object),
//              property "LocalPosition" | "LocalScale" | "LocalX" | "Alpha",
//              from, to ([x, y, z] for position and scale, a number for local x and alpha; 0),
//              ease "Linear" (any ease name), delay 0, duration 0}
void RegisterTweenPrefabReaders();

}  // namespace engine
