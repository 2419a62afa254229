/*
 * Holds the values shared across the module: the random generator, resource and configuration
 * names, invalid-value markers, sorting layers and window names. Apart from Random, the classes
 * delete their constructors and serve only as scopes for static members.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <random>
#include <string>

// The module's one pseudo-random source, seeded from the clock on first use.
class Random {
 public:
  explicit Random(std::uint64_t seed) : m_Engine(seed) {}

  // A non-negative integer below the largest 32-bit signed value.
  int Next();
  // An integer with min <= value < max; equal bounds give min.
  int Next(int min, int max);
  // A fraction in [0, 1).
  double NextDouble();

 private:
  // Every draw advances this state, so the results depend on the seed and on the order of all
  // earlier draws by every caller sharing the object.
  std::mt19937_64 m_Engine;
};

class Global {
 public:
  Global() = delete;

  // Returns a reference to the shared generator; bind it as Random&, because a copy would carry
  // its own state and repeat the same sequence.
  static Random& Srand();

  inline static const std::string strBaseConfigName = "game.xml";
  inline static const std::string strTalkConfigName = "talk.xml";
  inline static const std::string strGuideConfigName = "guide.xml";
  inline static const std::string strResourceInfo = "resourceinfo";
  inline static const std::string strBtn = "btn";
  inline static const std::string strunBtn = "unbtn";
  inline static const std::string strUIPoolName = "UIPool";
  inline static const std::string strBGMName = "bgm";
  inline static const std::string strWelCome = "welcome";

  // Signed markers are -1 and unsigned ones the type's maximum, which is what -1 converts to:
  // 4294967295 for 32 bits. Each is an ordinary value of its type, so a field using one must not
  // also need it as real data.
  static constexpr std::int32_t INVALID_INT = -1;
  static constexpr std::uint32_t INVALID_UINT = std::numeric_limits<std::uint32_t>::max();
  static constexpr std::int64_t INVALID_LONG = -1;
  static constexpr std::uint64_t INVALID_ULONG = std::numeric_limits<std::uint64_t>::max();
  // -1 is exactly representable as a float, so a stored marker can be compared with ==.
  static constexpr float INVALID_FLOAT = -1.0f;
  // Vertical UI units given up to a screen notch; the notch query answers false here.
  static constexpr float IPX_NOTCH_INSET = 68.0f;
};

class Layer {
 public:
  Layer() = delete;

  static constexpr int Camera = -10;
  static constexpr int Default = 0;
  static constexpr int UI = 5;
  inline static const std::string sortingLayerDefaultName = "Default";
  inline static const std::string sortingLayerUIName = "UI";
};

// Names are matched as text, so a change here must be repeated wherever the same name is written
// out as a literal, as Platform's follow-ups do with "UIMainMapWindow" and "UIGetAwardWindow".
class UIWindowType {
 public:
  UIWindowType() = delete;

  // Unlike the others, this entry is a path with folders and not a bare name.
  inline static const std::string UI_NET_LOADER = "Prefabs/UI/Common/UINetLoaderWindow";
  inline static const std::string UI_MAIN_MAP_WINDOW = "UIMainMapWindow";
  inline static const std::string UI_MAIN_MAP_ITEM = "MapItem";
  inline static const std::string UI_MAIN_MAP_ITEM_FINAL = "MapItemFinal";
  inline static const std::string UI_MAIN_MAP_ANIM_OBJECT = "UIMapAnimObject";
  inline static const std::string UI_BEGIN_READ_WINDOW = "UIBeginReadWindow";
  inline static const std::string UI_GETAWARD_WINDOW = "UIGetAwardWindow";
  inline static const std::string UI_AWARD_ANIMATION_WINDOW = "UIAwardAnimationWindow";
  inline static const std::string UI_USER_BAG_WINDOW = "UIUserBagWindow";
  inline static const std::string UI_USER_ABILITY_WINDOW = "UIUserAbilityWindow";
  inline static const std::string UI_BUY_DETAIL_WINDOW = "UIBuyDetailWindow";
  inline static const std::string UI_BUY_ITEM = "InBuyItem";
  inline static const std::string UI_BOOK_IN_ITEM = "ContentItem";
  inline static const std::string UI_FIRST_TALK_WINDOW = "UIFirstTalkWindow";
  inline static const std::string UI_GUIDE_WINDOW = "UIGuideWindow";
};
