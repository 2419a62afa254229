/*
 * Starts the managers when a ClientManager is constructed, passes the frame time on to two of them
 * and shuts three down at the end. The constructor leaves what it obtained in static pointers, so
 * these belong to the class and not to one instance. MainLoop asks each singleton afresh and does
 * not read those pointers; Destroy works only through them.
 */
#include "core/ClientManager.h"

#include "audio/AudioManager.h"
#include "config/GameConfig.h"
#include "config/GuideConfig.h"
#include "config/TalkConfig.h"
#include "config/TextInfoConfig.h"
#include "data/DataManager.h"
#include "log/Guarded.h"
#include "log/LogManager.h"
#include "net/NetWorkManager.h"
#include "resources/RAssetMap.h"
#include "resources/RBundleManager.h"
#include "ui/UIManager.h"

using LogUtil::LogManager;

namespace {

// Chooses only how the failure line is logged; start-up goes on with the next manager either way.
enum class FailureSeverity { Log, Error };

// Obtains a manager, keeps it in `field`, runs its start-up step and logs the outcome. The
// failure line stands for an absent manager; the step is not run then.
template <class Manager, class Step>
void InitManager(Manager*& field, Step step, const char* okLine, const char* failureLine,
                 FailureSeverity severity = FailureSeverity::Log) {
  // The field is set before the step runs, so code reached from the step already finds the manager
  // there, and it stays set if the step throws.
  field = Manager::Singleton();
  if (field == nullptr) {
    if (severity == FailureSeverity::Error) {
      LogManager::LogError(failureLine);
    } else {
      LogManager::Log(failureLine);
    }
    return;
  }
  step(*field);
  LogManager::Log(okLine);
}

}  // namespace

ClientManager::ClientManager() {
  InitManager(
      m_AssetMap, [](RAssetMap&) { RAssetMapSerialize::Deserialize(); }, "RAssetMap Initial OK!",
      "RAssetMap Initial Error!");
  InitManager(
      m_GameConfig, [](GameConfig& m) { m.Init(); }, "GameConfig Initial OK!",
      "GameConfig Initial Error!");
  InitManager(
      m_TextConfig, [](TextInfoConfig& m) { m.Init(); }, "TextConfig Initial OK!",
      "TextConfig Initial Error!");
  // These two are not kept in a field and log no outcome here; an absent one is skipped.
  if (TalkConfig* talk = TalkConfig::Singleton()) talk->Init();
  if (GuideConfig* guide = GuideConfig::Singleton()) guide->Init();
  InitManager(
      m_NetWorkManager, [](NetWorkManager& m) { m.Init(); }, "NetWorkManager Initial OK!",
      "NetWorkManager Initial Error!");
  InitManager(
      m_DataManager_, [](DataManager& m) { m.Init(); }, "m_DataManager Initial OK!",
      "m_DataManager Initial Error !");
  // The empty step means that obtaining the instance is all the start-up done here.
  InitManager(
      m_BundleManager, [](RBundleManager&) {}, "m_BundleManager Initial OK!",
      "m_BundleManager Initial Error !");
  InitManager(
      m_UIManager_, [](UIManager& m) { m.Init(); }, "UIManager Initial OK!",
      "UIManager Initial Error!", FailureSeverity::Error);
  InitManager(
      m_AudioManager_, [](AudioManager& m) { m.Init(); }, "AudioManager Initial OK",
      "AudioManager Initial Error!", FailureSeverity::Error);
}

void ClientManager::MainLoop(std::int64_t deltaTimeInMillisecond) {
  // One guard spans both ticks, so an exception from the audio tick skips the data tick for that
  // frame.
  Guarded([&] {
    AudioManager::Singleton()->Tick(deltaTimeInMillisecond);
    DataManager::Singleton()->Tick(deltaTimeInMillisecond);
  });
}

// Each pointer is nulled after its manager is shut down, so a repeated call does nothing until a
// new ClientManager is constructed.
void ClientManager::Destroy() {
  if (m_UIManager_ != nullptr) {
    m_UIManager_->DestroyWindows();
    m_UIManager_ = nullptr;
  }
  if (m_DataManager_ != nullptr) {
    m_DataManager_->Clear();
    m_DataManager_ = nullptr;
  }
  if (m_AudioManager_ != nullptr) {
    m_AudioManager_->StopAll(false);
    m_AudioManager_ = nullptr;
  }
}
