#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/TSingleton.h"

// One spoken line of the guide character.
struct TalkInfo {
  TalkInfo(std::int32_t level, std::string text, std::string audio)
      : level(level), text(std::move(text)), audio(std::move(audio)) {}

  // The group: a level number, or a character-level group 0, -1, -2 or -3.
  std::int32_t level;
  // text and audio are as written; empty when the file has no such attribute.
  std::string text;
  // The name of the voice clip.
  std::string audio;
};

// The lines of the guide character by group, in file order. Loading only ever adds lines.
class TalkConfig : public TSingleton<TalkConfig> {
 public:
  void Init();
  // Adds the lines of another file to those loaded.
  void ReInit(const std::string& localPath);
  // Forgets every line, so that the next load starts from an empty table.
  void Clear();

  // A random line of the group; absent when there is no such group. Valid until Clear.
  const TalkInfo* GetTalkInfo(std::int32_t key) const;
  // A random line for the character level: 1 or lower from group 0, 2 from -1, 3 to 6 from -1
  // and -2 together, 7 to 14 from -2, 15 and up from -3.
  const TalkInfo* GetRandomTalk(std::int32_t actorLevel) const;

 private:
  friend class TSingleton<TalkConfig>;
  TalkConfig() = default;

  static std::string TalkConfigFile();
  // A failure stops the load and is logged; the lines added before it stay. Always true.
  bool Load(const std::string& pathConfig);
  // Absent when the group does not exist.
  const std::vector<TalkInfo>* Group(std::int32_t key) const;

  std::map<std::int32_t, std::vector<TalkInfo>> talkConfig;
};
