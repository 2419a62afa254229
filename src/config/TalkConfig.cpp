/*
 * Keeps spoken lines in groups by number and picks one at random, either from a given group or
 * from the groups that fit a character level. Load appends to the table and the getters return
 * pointers into it, so a caller holds a line of the table and not a copy.
 */
#include "config/TalkConfig.h"

#include "config/ConfigFile.h"
#include "core/Global.h"
#include "log/Guarded.h"
#include "util/PathUtils.h"
#include "util/StringUtils.h"
#include "util/ToolsFunctions.h"

namespace {

const TalkInfo* PickOne(const std::vector<const TalkInfo*>& talks) {
  if (talks.empty()) return nullptr;
  // The size is passed as the upper bound, so this relies on GetRandom leaving that bound out.
  return talks[ToolsFunctions::GetRandom(0, static_cast<int>(talks.size()))];
}

}  // namespace

void TalkConfig::Init() {
  Load(TalkConfigFile());
}

void TalkConfig::ReInit(const std::string& localPath) {
  Load(localPath);
}

void TalkConfig::Clear() {
  talkConfig.clear();
}

std::string TalkConfig::TalkConfigFile() {
  return PathUtils::CombinePath(PathUtils::GameConfigWWWPath(), Global::strTalkConfigName);
}

bool TalkConfig::Load(const std::string& pathConfig) {
  Guarded([&] {
    for (const engine::XmlElement& entry : ConfigFile::Entries(pathConfig)) {
      std::int32_t level = StringUtils::StringToInt(entry.Attribute("level"));
      // operator[] creates a group together with its first line, so a group that Group finds is
      // not empty, and GetTalkInfo can pick from it without a check.
      talkConfig[level].emplace_back(level, entry.Attribute("text").value_or(""),
                                     entry.Attribute("audio").value_or(""));
    }
  });
  return true;
}

const std::vector<TalkInfo>* TalkConfig::Group(std::int32_t key) const {
  auto found = talkConfig.find(key);
  return found == talkConfig.end() ? nullptr : &found->second;
}

const TalkInfo* TalkConfig::GetTalkInfo(std::int32_t key) const {
  const std::vector<TalkInfo>* group = Group(key);
  if (group == nullptr) return nullptr;
  return &(*group)[ToolsFunctions::GetRandom(0, static_cast<int>(group->size()))];
}

const TalkInfo* TalkConfig::GetRandomTalk(std::int32_t actorLevel) const {
  if (actorLevel <= 1) return GetTalkInfo(0);
  if (actorLevel == 2) return GetTalkInfo(-1);
  if (actorLevel <= 6) {
    // The lines of both groups go into one pool before the draw, so with 2 lines in one and 6 in
    // the other the pick is among 8, not first between two groups. A missing group adds nothing.
    std::vector<const TalkInfo*> talks;
    for (std::int32_t key : {-1, -2})
      if (const std::vector<TalkInfo>* group = Group(key))
        for (const TalkInfo& talk : *group) talks.push_back(&talk);
    return PickOne(talks);
  }
  if (actorLevel <= 14) return GetTalkInfo(-2);
  return GetTalkInfo(-3);
}
