#pragma once

#include <cstdint>
#include <map>
#include <queue>
#include <string>
#include <utility>

#include "core/TSingleton.h"

// One step of the first-use guide.
struct GuideInfo {
  GuideInfo(std::int32_t id, std::int32_t nextid, bool bforce, std::string targetname,
            std::string prefabname, std::string content)
      : id(id),
        nextid(nextid),
        bforce(bforce),
        targetname(std::move(targetname)),
        prefabname(std::move(prefabname)),
        content(std::move(content)) {}

  std::int32_t id;
  // -1 ends the chain.
  std::int32_t nextid;
  // The screen behind is dimmed and a tap on it does not leave the guide.
  bool bforce;
  // A tag, or a path below the UI root.
  std::string targetname;
  // The resource path of the hint shown at the target.
  std::string prefabname;
  // Already converted from the file's markup.
  std::string content;
};

// The guide chains of guide.xml, each a queue of its steps in chain order, stored under the id
// of its first step. A file's steps are taken into chains in file order: a chain starts at the
// first step not yet taken and follows `nextid` through the steps not yet taken.
class GuideConfig : public TSingleton<GuideConfig> {
 public:
  void Init();
  // Replaces the table with the chains of another file.
  void ReInit(const std::string& localPath);

  // The stored queue itself: steps taken out of it are gone for the rest of the run. Absent
  // when no chain starts at `key`. Valid until the table is reloaded.
  std::queue<GuideInfo>* GetGuideQueue(std::int32_t key);

 private:
  friend class TSingleton<GuideConfig>;
  GuideConfig() = default;

  static std::string GuideConfigFile();
  // Replaces the table. A failure stops the load and is logged; the chains stored before it
  // stay. Always true.
  bool Load(const std::string& pathConfig);

  std::map<std::int32_t, std::queue<GuideInfo>> guideConfig;
};
