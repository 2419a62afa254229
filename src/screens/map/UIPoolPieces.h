#pragma once

#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

// The map's visual pieces come from the window root's UI pool, which is also their cache: a
// piece is spawned by name when the pool knows a template of that name, and otherwise from the
// template at folder/name. Main thread only.

// An active copy under parent at its origin; nullptr without a pool or a template (a missing
// template is the caller's to report).
engine::GameObject* SpawnUIPoolPiece(const std::string& name, const std::string& folder,
                                     engine::Transform* parent);
// Back under the pool, inactive; nothing without a pool.
void DespawnUIPoolPiece(engine::GameObject& piece);
