/*
 * Passes typed reads and writes to one shared preference store: the public calls settle the type,
 * the SetValue and GetValue templates pick the store's matching call, and Store finds or opens the
 * store each time.
 */
#include "data/PlayerPrefsSystem.h"

#include "engine/platform/paths.h"

engine::PreferenceStore& PlayerPrefsSystem::Store() {
  // Asked on each call instead of keeping a pointer, so a store already opened elsewhere is used
  // and no second one is opened.
  if (engine::PreferenceStore* shared = engine::PreferenceStore::Shared()) return *shared;
  return engine::PreferenceStore::OpenShared(engine::Paths::persistentDataPath() + "/" +
                                             kStoreFileName);
}

void PlayerPrefsSystem::Clear() {
  // Save is left to the caller; DebugSetting calls it right after.
  Store().DeleteAll();
}

void PlayerPrefsSystem::Save() {
  Store().Flush();
}

void PlayerPrefsSystem::DeletePref(const std::string& key) {
  Store().DeleteKey(key);
}

bool PlayerPrefsSystem::HasPref(const std::string& key) {
  return Store().HasKey(key);
}

void PlayerPrefsSystem::SetInt(const std::string& key, std::int32_t value, bool isSaveImmediately) {
  SetValue(key, value, isSaveImmediately);
}

std::int32_t PlayerPrefsSystem::GetInt(const std::string& key, std::int32_t defaultValue) {
  return GetValue(key, defaultValue);
}

void PlayerPrefsSystem::SetFloat(const std::string& key, float value, bool isSaveImmediately) {
  SetValue(key, value, isSaveImmediately);
}

float PlayerPrefsSystem::GetFloat(const std::string& key, float defaultValue) {
  return GetValue(key, defaultValue);
}

void PlayerPrefsSystem::SetString(const std::string& key, const std::string& value,
                                  bool isSaveImmediately) {
  SetValue(key, value, isSaveImmediately);
}

std::string PlayerPrefsSystem::GetString(const std::string& key, const std::string& defaultValue) {
  return GetValue(key, defaultValue);
}
