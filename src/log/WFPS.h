#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

// The frame-rate and heap readout of debug builds, at the bottom left of the screen.
class WFPS : public engine::Cloneable<WFPS, engine::Behaviour> {
 public:
  static constexpr double m_KBSize = 1048576.0;

  // "Reserved:{0}MB, Allocated:{1}MB, Unused:{2}MB", each in MiB with one decimal.
  static std::string GetMemoryInfo();

  // The frame rate measured over the last interval.
  float fps = 0;
  // Seconds over which frames are averaged.
  float updateInterval = 1;
  float accum = 0;
  std::int32_t frames = 0;
  float timeleft = 0;

 protected:
  void Start() override;
  void Update() override;
  void OnGUI() override;
};
