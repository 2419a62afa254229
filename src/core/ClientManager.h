#pragma once

#include <cstdint>

class UIManager;
class AudioManager;
class DataManager;
class NetWorkManager;
class GameConfig;
class TextInfoConfig;
class RBundleManager;
class RAssetMap;

// Obtains and initialises the managers in a fixed order on the first frame, ticks the audio and
// data managers every frame, and tears three of them down at quit. The references do not own the
// managers, which live for the whole process.
class ClientManager {
 public:
  ClientManager();
  void MainLoop(std::int64_t deltaTimeInMillisecond);
  void Destroy();

  inline static UIManager* m_UIManager_ = nullptr;
  inline static AudioManager* m_AudioManager_ = nullptr;
  inline static DataManager* m_DataManager_ = nullptr;
  inline static NetWorkManager* m_NetWorkManager = nullptr;
  inline static GameConfig* m_GameConfig = nullptr;
  inline static TextInfoConfig* m_TextConfig = nullptr;
  inline static RBundleManager* m_BundleManager = nullptr;
  inline static RAssetMap* m_AssetMap = nullptr;
};
