#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/TSingleton.h"
#include "engine/platform/preference_store.h"

// Typed values under text keys, kept across runs in the platform's preference store. An array
// of n values lives under the key followed by each index in decimal (score0, score1, ...); its
// length is stored nowhere, so a reader supplies the count. Main thread only.
class PlayerPrefsSystem : public TSingleton<PlayerPrefsSystem> {
 public:
  // The store's file under the persistent data path, opened on first use unless the
  // platform's shared store is already open.
  static constexpr const char* kStoreFileName = "PlayerPrefs.sqlite";

  void Clear();
  void Save();
  void DeletePref(const std::string& key);
  bool HasPref(const std::string& key);

  void SetInt(const std::string& key, std::int32_t value, bool isSaveImmediately);
  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue);
  void SetFloat(const std::string& key, float value, bool isSaveImmediately);
  float GetFloat(const std::string& key, float defaultValue);
  void SetString(const std::string& key, const std::string& value, bool isSaveImmediately);
  std::string GetString(const std::string& key, const std::string& defaultValue);

  // Elements are integers, floats or texts; an array of another kind stores nothing. Flushes
  // once at the end when asked.
  template <class T>
  void SetValueList(const std::string& key, const std::vector<T>& value, bool isSaveImmediately) {
    for (std::size_t i = 0; i < value.size(); ++i)
      SetValue(key + std::to_string(i), value[i], false);
    if (isSaveImmediately) Save();
  }
  // An absent array is ignored, without a flush.
  template <class T>
  void SetValueList(const std::string& key, const std::optional<std::vector<T>>& value,
                    bool isSaveImmediately) {
    if (value) SetValueList(key, *value, isSaveImmediately);
  }
  // Absent for a count of 0 or less; element i is the value under key + i, or `defaultValue`.
  template <class T>
  std::optional<std::vector<T>> GetValueList(const std::string& key, std::int32_t count,
                                             const T& defaultValue) {
    if (count <= 0) return std::nullopt;
    std::vector<T> values;
    values.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
      values.push_back(GetValue(key + std::to_string(i), defaultValue));
    return values;
  }

 private:
  friend class TSingleton<PlayerPrefsSystem>;
  PlayerPrefsSystem() = default;

  static engine::PreferenceStore& Store();

  // The one set and get step of every typed operation: the value's kind picks the store's kind.
  template <class T>
  void SetValue(const std::string& key, const T& value, bool isSaveImmediately) {
    if constexpr (std::is_same_v<T, std::int32_t>)
      Store().SetInt(key, value);
    else if constexpr (std::is_same_v<T, float>)
      Store().SetFloat(key, value);
    else if constexpr (std::is_same_v<T, std::string>)
      Store().SetString(key, value);
    if (isSaveImmediately) Save();
  }
  template <class T>
  T GetValue(const std::string& key, const T& defaultValue) {
    if constexpr (std::is_same_v<T, std::int32_t>)
      return Store().GetInt(key).value_or(defaultValue);
    else if constexpr (std::is_same_v<T, float>)
      return Store().GetFloat(key).value_or(defaultValue);
    else if constexpr (std::is_same_v<T, std::string>)
      return Store().GetString(key).value_or(defaultValue);
    else
      return defaultValue;
  }
};
