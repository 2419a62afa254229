#pragma once

#include <string>

#include "core/TSingleton.h"
#include "data/PlayerPrefsSystem.h"

// A singleton that keeps texts under keys in the preference store.
template <class T>
class TRecord : public TSingleton<T> {
 public:
  // The text saved under `key`; empty when there is none.
  std::string Load(const std::string& key) {
    return PlayerPrefsSystem::Singleton()->GetString(key, "");
  }
  // Written and flushed to storage at once.
  void Save(const std::string& sKey, const std::string& sValue) {
    PlayerPrefsSystem::Singleton()->SetString(sKey, sValue, true);
  }

 protected:
  TRecord() = default;
};
