/*
 * Reads the two base addresses from one XML file and stores them. Init and ReInit differ in the
 * path alone; both run Load, which takes cdnurl before serverurl, so a file without cdnurl changes
 * neither address, and one without serverurl still replaces the first.
 */
#include "config/GameConfig.h"

#include <string_view>
#include <vector>

#include "config/ConfigFile.h"
#include "core/Global.h"
#include "engine/platform/exceptions.h"
#include "log/Guarded.h"
#include "log/LogManager.h"
#include "util/PathUtils.h"

using LogUtil::LogManager;

namespace {

// The first direct child of the root with exactly this tag. Throws when there is none.
engine::XmlElement Child(const engine::XmlElement& root, std::string_view tag,
                         const std::string& path) {
  for (const engine::XmlElement& child : root.ChildElements())
    if (child.Name() == tag) return child;
  throw engine::FormatException(path + ": no element <" + std::string(tag) + "> below the root");
}

}  // namespace

void GameConfig::Init() {
  Load(GameConfigFile());
}

void GameConfig::ReInit(const std::string& localPath) {
  Load(localPath);
}

std::string GameConfig::GameConfigFile() {
  return PathUtils::CombinePath(PathUtils::GameConfigWWWPath(), Global::strBaseConfigName);
}

bool GameConfig::Load(const std::string& pathConfig) {
  Guarded([&] {
    engine::XmlElement root = ConfigFile::Root(pathConfig);
    m_BaseUrl_ = Child(root, "cdnurl", pathConfig).Attribute("baseurl");
    // An element without baseurl is no failure: it replaces the earlier address with an absent
    // one, and value_or logs that as empty text.
    LogManager::Log("CDNBaseUrl " + m_BaseUrl_.value_or(""));
    m_ServerBaeUrl = Child(root, "serverurl", pathConfig).Attribute("baseurl");
    LogManager::Log("ServerBaseUrl " + m_ServerBaeUrl.value_or(""));
  });
  return true;
}
