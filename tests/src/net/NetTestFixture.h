#pragma once

// A module test bench for requests: the process-wide pieces a request goes through, reset per
// test, and one journal of what the user and the host were told, in order.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/TextInfoConfig.h"
#include "data/DataManager.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/in_process_host.h"
#include "engine/platform/log.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/resources.h"
#include "engine/ui/ui_prefab_readers.h"
#include "net/MessageFactory.h"
#include "net/MsgDef.h"
#include "net/NetWorkManager.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "ui/Toast.h"

// The real toast, also writing each message it shows into the running test's journal.
class JournalToast : public Toast {
 public:
  void ShowMessage(ToastData message) override {
    if (s_journal) s_journal->push_back("toast:" + message.m_sText);
    Toast::ShowMessage(std::move(message));
  }
  std::unique_ptr<engine::Component> Clone() const override {
    return std::make_unique<JournalToast>(*this);
  }

  // The journal of the test that is running; nullptr between tests.
  inline static std::vector<std::string>* s_journal = nullptr;
};

class NetTest : public EngineTest {
 protected:
  NetTest() {
    activity_->DefineMethod("receiveFromU3d", [this](const std::string& call) {
      hostCalls.push_back(call);
      const std::string name = FunctionName(call);
      if (name.rfind("Get", 0) != 0) journal.push_back("host:" + name);
      return answers[name];
    });
    host_->SetStaticField("cn.tavrone.reader.MainActivity", "m_instance", activity_);
    engine::SetHostBridge(host_);
    journalLog_ = engine::PlatformLog::SubscribeMainThread(
        [this](std::string_view, std::string_view, engine::LogType type) {
          if (type == engine::LogType::Exception) journal.push_back("exception");
        });
    CreateJournalToast();
    TextInfoConfig::Singleton()->Init();
    DataManager::Singleton()->Init();
    NetWorkManager::Singleton()->Init();
  }

  void TearDown() override {
    engine::PlatformLog::Unsubscribe(journalLog_);
    JournalToast::s_journal = nullptr;
    // The toast's templates must not be found by the next test under the same paths.
    engine::Resources::UnloadAll();
    MessageFactory::Singleton()->ReInit(MsgDef::GetNetHandlerAttributes());
    DataManager::Singleton()->Init();
    EngineTest::TearDown();
  }

  static std::string FunctionName(const std::string& call) {
    const std::string prefix = "unity://method/";
    return call.substr(prefix.size(), call.find('?') - prefix.size());
  }

  static std::string UnknownErrorToast() {
    return "toast:" + TextInfoConfig::Singleton()->GetText(TEXT_TYPE::TEXT_INFO_POP_ERROR_UNKNOW);
  }

  // Host answers by function name; a function without one answers empty text.
  std::map<std::string, std::string> answers;
  // Every call string the host received.
  std::vector<std::string> hostCalls;
  // "host:<notification>", "toast:<text>", "exception", and what the test adds itself.
  std::vector<std::string> journal;
  LogCapture log;

 private:
  // Made now, from its own templates, so it outlives the resource root a test sets later.
  void CreateJournalToast() {
    engine::RegisterUiPrefabReaders();
    engine::ComponentRegistry::Instance().RegisterComponent<JournalToast>(
        "JournalToast", [](engine::AuthoredFields& fields) {
          auto toast = std::make_unique<JournalToast>();
          ReadToastFields(*toast, fields);
          return toast;
        });
    JournalToast::s_journal = &journal;
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot(std::string(READINGMAP_FIXTURES_DIR) +
                               "/ui/dialog/JournalResources");
    Toast::Singleton();
    engine::Resources::SetRoot("");
  }

  std::shared_ptr<engine::InProcessHost> host_ = std::make_shared<engine::InProcessHost>();
  std::shared_ptr<engine::HostObject> activity_ = std::make_shared<engine::HostObject>();
  engine::LogSubscription journalLog_ = 0;
};
