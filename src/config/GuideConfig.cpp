/*
 * Builds the guide chains in two passes. ReadStep first turns the entries into steps; StepList
 * then links them by id into chains of indices, and Load moves the steps of each chain into a
 * queue stored under the id of its first step. GetGuideQueue hands out those queues for the caller
 * to consume.
 */
#include "config/GuideConfig.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "config/ConfigFile.h"
#include "core/Global.h"
#include "engine/platform/exceptions.h"
#include "log/Guarded.h"
#include "util/PathUtils.h"
#include "util/StringUtils.h"

namespace {

constexpr std::int32_t kEndOfChain = -1;

std::string SingleBackslashes(std::string text) {
  // Each pair of backslashes becomes one. The search resumes behind the backslash that was kept,
  // so it is not paired again with one of its own pair: four in a row become two, and three become
  // two as well.
  for (std::size_t at = text.find("\\\\"); at != std::string::npos; at = text.find("\\\\", at + 1))
    text.erase(at, 1);
  return text;
}

GuideInfo ReadStep(const engine::XmlElement& entry, const std::string& path, std::size_t index) {
  std::int32_t id = StringUtils::StringToInt(entry.Attribute("id"));
  std::int32_t nextid = StringUtils::StringToInt(entry.Attribute("nextid"));
  // Read like the other numbers, so that a bad one is reported, but not kept.
  StringUtils::StringToInt(entry.Attribute("type"));
  bool bforce = false;
  try {
    // The conversion error does not know its entry, so it is rethrown with the file and position.
    // The numbers above are read without such a wrapper.
    bforce = StringUtils::StringToBool(entry.Attribute("bforce"));
  } catch (const engine::FormatException& e) {
    throw engine::FormatException(ConfigFile::EntryProblem(path, index, e.what()));
  }
  std::string targetname = SingleBackslashes(entry.Attribute("targetname").value_or(""));
  std::string prefabname = SingleBackslashes(entry.Attribute("prefabname").value_or(""));
  std::string content =
      StringUtils::GetTargetStr(ConfigFile::Required(entry, "content", path, index));
  return GuideInfo(id, nextid, bforce, std::move(targetname), std::move(prefabname),
                   std::move(content));
}

// The steps of a file and which of them earlier chains have taken.
class StepList {
 public:
  // steps_ is declared before taken_ and therefore initialised first, so its size is already known
  // when taken_ is sized.
  explicit StepList(std::vector<GuideInfo> steps)
      : steps_(std::move(steps)), taken_(steps_.size(), false) {}

  // The chain that starts at the first step not yet taken, which it takes; empty when every step
  // is taken. Throws when a link names no step left or leads back into the chain.
  std::vector<std::size_t> TakeNextChain(const std::string& path) {
    // Steps with ids 1, 2, 5 and nextid 2, -1, -1 give the index chains {0, 1} and {2}, then an
    // empty one that ends the loop in Load.
    auto first = std::find(taken_.begin(), taken_.end(), false);
    if (first == taken_.end()) return {};
    std::vector<std::size_t> chain{static_cast<std::size_t>(first - taken_.begin())};
    while (steps_[chain.back()].nextid != kEndOfChain) {
      const GuideInfo& last = steps_[chain.back()];
      std::size_t next = FirstUntakenWithId(last.nextid, last, path);
      // The steps of the chain being built are not marked taken yet, so the search can find them
      // again. Without this check, steps 1 and 2 that name each other would be followed without
      // end.
      if (std::find(chain.begin(), chain.end(), next) != chain.end())
        throw engine::FormatException(path + ": the chain of step " +
                                      std::to_string(steps_[chain.front()].id) +
                                      " leads back to its step " + std::to_string(last.nextid));
      chain.push_back(next);
    }
    // Marking waits until the chain is complete; from here on later chains can neither start at
    // these steps nor link to them.
    for (std::size_t index : chain) taken_[index] = true;
    return chain;
  }

  GuideInfo& operator[](std::size_t index) { return steps_[index]; }

 private:
  std::size_t FirstUntakenWithId(std::int32_t id, const GuideInfo& from, const std::string& path) {
    // With a repeated id, the first step in file order that is still free wins; a later one is
    // left for another link or starts a chain of its own.
    for (std::size_t index = 0; index < steps_.size(); ++index)
      if (!taken_[index] && steps_[index].id == id) return index;
    throw engine::FormatException(path + ": step " + std::to_string(from.id) +
                                  " names the next step " + std::to_string(id) +
                                  ", which no remaining step has");
  }

  std::vector<GuideInfo> steps_;
  std::vector<bool> taken_;
};

}  // namespace

void GuideConfig::Init() {
  Load(GuideConfigFile());
}

void GuideConfig::ReInit(const std::string& localPath) {
  Load(localPath);
}

std::string GuideConfig::GuideConfigFile() {
  return PathUtils::CombinePath(PathUtils::GameConfigWWWPath(), Global::strGuideConfigName);
}

std::queue<GuideInfo>* GuideConfig::GetGuideQueue(std::int32_t key) {
  auto found = guideConfig.find(key);
  return found == guideConfig.end() ? nullptr : &found->second;
}

bool GuideConfig::Load(const std::string& pathConfig) {
  // The old table goes before the file is read, so a file that fails leaves no chains of the
  // previous one, and queue pointers handed out earlier become invalid.
  guideConfig.clear();
  Guarded([&] {
    // Root is used rather than Entries, so a root without children is accepted and gives an empty
    // table.
    std::vector<engine::XmlElement> entries = ConfigFile::Root(pathConfig).ChildElements();
    std::vector<GuideInfo> steps;
    // All steps are read before the first chain is stored; one bad entry therefore leaves the
    // table empty, while a bad link keeps the chains already finished.
    for (std::size_t index = 0; index < entries.size(); ++index)
      steps.push_back(ReadStep(entries[index], pathConfig, index));
    StepList list(std::move(steps));
    for (std::vector<std::size_t> chain = list.TakeNextChain(pathConfig); !chain.empty();
         chain = list.TakeNextChain(pathConfig)) {
      std::int32_t key = list[chain.front()].id;
      // This has to come before operator[], which would return the existing queue and append the
      // second chain to the first.
      if (guideConfig.contains(key))
        throw engine::FormatException(pathConfig + ": a second chain starts at step " +
                                      std::to_string(key));
      std::queue<GuideInfo>& queue = guideConfig[key];
      // The steps can be moved out because they are marked taken, so no later chain uses their
      // emptied strings.
      for (std::size_t index : chain) queue.push(std::move(list[index]));
    }
  });
  return true;
}
