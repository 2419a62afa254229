#pragma once

#include "engine/tween/tweens.h"
#include "support/engine_fixture.h"

// The engine fixture with room for the tweens a module starts with.
class TweenTest : public EngineTest {
 protected:
  TweenTest() { engine::Tweens::Init(100); }
};
