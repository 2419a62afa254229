#pragma once

#include <optional>
#include <string>

#include "core/TSingleton.h"

// The download and server base addresses configured in game.xml. Requests take their address
// from the host; these are only offered. Filled at start-up, overwritten by ReInit.
class GameConfig : public TSingleton<GameConfig> {
 public:
  void Init();
  // Loads another file; each address is overwritten only if that file reaches it.
  void ReInit(const std::string& localPath);

  // Absent when the file has the element but not its `baseurl`.
  const std::optional<std::string>& DownLoadCDNURL() const { return m_BaseUrl_; }
  const std::optional<std::string>& ServerInterFaceBaseURL() const { return m_ServerBaeUrl; }

 private:
  friend class TSingleton<GameConfig>;
  GameConfig() = default;

  static std::string GameConfigFile();
  // A failure stops the load, keeps what was stored before it and is logged; always true.
  bool Load(const std::string& pathConfig);

  std::optional<std::string> m_BaseUrl_ = std::string();
  std::optional<std::string> m_ServerBaeUrl = std::string();
};
