/*
 * Draws the tester panels of a debug build and compares them with reference pictures. The fixture
 * starts the scene as a debug build and switches the panels on; a test then taps a control by its
 * label, through the same pointer queue as real input, and the opened panel is rendered. All that
 * would change between runs, such as heap figures and time stamps, is switched off or replaced by
 * fixed text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ShippedSceneFixture.h"
#include "app/main_scene.h"
#include "engine/gui/gui.h"
#include "engine/platform/application.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/pointer.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/screen.h"
#include "log/ClientDebug.h"
#include "log/ShowLog.h"
#include "log/WFPS.h"
#include "support/engine_fixture.h"
#include "support/reference_image.h"

namespace {

// The shipped scene of a debug build with its tester panels shown, over the empty canvas, so the
// pictures show the panels alone.
class DebugPanelsPictureTest : public EngineTest {
 protected:
  DebugPanelsPictureTest() {
    // Has to come before the scene loads, so that the scene already starts as a debug build.
    engine::Application::OverrideDebugBuildForTesting(true);
    InstallSilentHost();
    LoadMainScene(READINGMAP_ASSETS_DIR);
    engine::Application::SetConsoleLogging(false);
    StepFrames(2, 0.02);
    debug = engine::GameObject::Find("Main")->GetComponent<ClientDebug>();
    debug->SetDebugActive(true);
    // Its heap figures change from run to run.
    debug->gameObject().GetComponent<WFPS>()->SetEnabled(false);
    // Lets the panels be drawn, since TapControl can only find a control that has been on screen.
    StepFrames(3, 0.02);
  }

  void TearDown() override {
    // The console's entries and the debug build override are static and would carry over into the
    // next test.
    ShowLog::_ClearLogs();
    engine::Scene::Active().Clear();
    engine::SetHostBridge(nullptr);
    engine::Application::ClearDebugBuildOverride();
    EngineTest::TearDown();
  }

  // Taps the middle of the control last drawn with this label. An unknown label fails the test,
  // but the ASSERT leaves only this helper, so the caller still goes on to its picture.
  void TapControl(const std::string& text) {
    std::optional<engine::GuiRect> rect = engine::Gui::LastRectOf(text);
    ASSERT_TRUE(rect) << text;
    const float x = rect->x + rect->width / 2;
    // The panels measure y from the top, the pointer from the bottom. On a screen 1000 high, a
    // control at y 20 with height 40 has its middle at 40 from the top, so the tap goes to 960.
    const float y = static_cast<float>(engine::Screen::height()) - (rect->y + rect->height / 2);
    engine::Pointer::QueueDown(engine::PointerButton::Primary, x, y);
    engine::Pointer::QueueUp(engine::PointerButton::Primary, x, y);
    StepFrames(3, 0.02);
  }

  void ExpectLooksAsItShould(const std::string& reference) {
    engine::UiRenderer renderer;
    renderer.SetClearColor({0.85f, 0.9f, 0.8f, 1});
    renderer.Render();
    // Dear ImGui's anti-aliased outlines land a little differently on each CPU (its arithmetic
    // is compiled per architecture): a window's two side borders alone are 0.35 % of the screen.
    ExpectMatchesReference(renderer, reference, 0.005);
  }

  // Belongs to the scene's "Main" object, so it must not be used once the scene is cleared.
  ClientDebug* debug = nullptr;
};

TEST_F(DebugPanelsPictureTest, TheConsoleLooksAsItShould) {
  // Drops what the scene's start has logged, so the console holds only the entries below.
  ShowLog::_ClearLogs();
  const struct {
    engine::LogType type;
    const char* text;
  } entries[] = {
      {engine::LogType::Log, "D/[ClientLog]:2026-05-01 08:30:00:UIManager Initial OK!"},
      {engine::LogType::Log, "D/[ClientLog]:2026-05-01 08:30:01:打开关卡 1：《小王子》"},
      {engine::LogType::Warning, "W/[ClientLog]:2026-05-01 08:30:02:封面下载较慢，已等待 3 秒"},
      {engine::LogType::Error, "E/[ClientLog]:2026-05-01 08:30:03:网络错误：连接超时"},
      {engine::LogType::Exception,
       "FAULT_[ClientLog]:2026-05-01 08:30:04:FormatException: the host message is no JSON "
       "object\n  at ClientApp.ClientCallBack"},
  };
  // Added to the console directly, so the time in each line is the fixed one written above.
  for (const auto& entry : entries) ShowLog::AddLogInConsole({entry.type, entry.text});
  TapControl("ShowLog");
  ExpectLooksAsItShould("debug_console.png");
}

TEST_F(DebugPanelsPictureTest, TheSettingsWindowLooksAsItShould) {
  TapControl("OpenSetting");
  ExpectLooksAsItShould("debug_settings.png");
}

}  // namespace
