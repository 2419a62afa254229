/*
 * Averages the frame rate over an interval and draws it with the memory figures. Start arms the
 * countdown, Update adds up one rate per frame until it runs out, then stores the mean in fps and
 * starts over. OnGUI only reads that result, so the shown rate stays the same between intervals.
 */
#include "log/WFPS.h"

#include <cstdio>

#include "engine/gui/gui.h"
#include "engine/platform/memory_stats.h"
#include "engine/time/time.h"
#include "engine/ui/screen.h"
#include "log/ShowLog.h"

std::string WFPS::GetMemoryInfo() {
  const engine::MemoryStats stats = engine::ReadMemoryStats();
  char text[128];
  std::snprintf(text, sizeof text, "Reserved:%.1fMB, Allocated:%.1fMB, Unused:%.1fMB",
                static_cast<double>(stats.reserved) / m_KBSize,
                static_cast<double>(stats.allocated) / m_KBSize,
                static_cast<double>(stats.unused) / m_KBSize);
  return text;
}

void WFPS::Start() {
  timeleft = updateInterval;
}

void WFPS::Update() {
  const float frameTime = engine::Time::deltaTime();
  // A frame that took no time (the first one, or while paused) has no rate to add.
  if (frameTime <= 0) return;
  timeleft -= frameTime;
  accum += engine::Time::timeScale() / frameTime;
  ++frames;
  if (timeleft > 0) return;
  // This is the mean of the per-frame rates: 10 and 30 give 20. The increment above keeps the
  // divisor at 1 or more.
  fps = accum / static_cast<float>(frames);
  accum = 0;
  frames = 0;
  timeleft = updateInterval;
}

void WFPS::OnGUI() {
  engine::Gui::SetFontSize(ShowLog::fontSize());
  engine::Gui::BeginArea({0, 0, static_cast<float>(engine::Screen::width()),
                          static_cast<float>(engine::Screen::height())});
  // Takes up the free height, pushing both labels to the bottom.
  engine::Gui::FlexibleSpace();
  if (fps > 28) {
    engine::Gui::SetColor({1, 0, 0});
  } else if (fps > 20) {
    engine::Gui::SetColor({1, 0.92f, 0.016f});
  } else {
    engine::Gui::SetColor({0, 0, 1});
  }
  char rate[32];
  std::snprintf(rate, sizeof rate, "FPS:%.2f", static_cast<double>(fps));
  engine::Gui::Label(rate);
  engine::Gui::Label(GetMemoryInfo());
  engine::Gui::SetColor(engine::Color::white());
  engine::Gui::EndArea();
}
