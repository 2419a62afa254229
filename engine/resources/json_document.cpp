#include "engine/resources/json_document.h"

#include <string>
#include <vector>

#include "engine/platform/exceptions.h"

namespace engine {
namespace {

// Builds the value as the library's own reader does, refusing to open a container past the
// limit; the library's readers stop as soon as an event is refused, so a deep input is never
// walked (the CBOR reader recurses per level).
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  DepthLimitedBuilder(nlohmann::json& result, std::size_t maxDepth)
      : json_sax_dom_parser(result), maxDepth_(maxDepth) {}

  bool start_object(std::size_t elements) {
    return Open() && json_sax_dom_parser::start_object(elements);
  }
  bool start_array(std::size_t elements) {
    return Open() && json_sax_dom_parser::start_array(elements);
  }
  bool end_object() {
    --depth_;
    return json_sax_dom_parser::end_object();
  }
  bool end_array() {
    --depth_;
    return json_sax_dom_parser::end_array();
  }

  bool TooDeep() const { return tooDeep_; }

 private:
  bool Open() {
    if (depth_ == maxDepth_) {
      tooDeep_ = true;
      return false;
    }
    ++depth_;
    return true;
  }

  std::size_t maxDepth_;
  std::size_t depth_ = 0;
  bool tooDeep_ = false;
};

[[noreturn]] void RefuseDepth(std::string_view source, std::size_t maxDepth) {
  throw FormatException(std::string(source) + ": nested deeper than " + std::to_string(maxDepth) +
                        " levels");
}

// Walks a CBOR item's structure without recursion and refuses one nested deeper than
// `maxDepth`. The library's reader recurses not only per array and map, which its events let the
// builder count, but also per chunk of an indefinite-length string, which they do not: those
// count as levels here. Stops quietly only where the library's reader stops too (a byte it
// refuses, the end of the bytes), which it then reports.
class CborDepthCheck {
 public:
  CborDepthCheck(std::span<const std::uint8_t> bytes, std::size_t maxDepth, std::string_view source)
      : bytes_(bytes), maxDepth_(maxDepth), source_(source) {}

  void Run() {
    while (at_ < bytes_.size()) {
      const std::uint8_t initial = bytes_[at_++];
      if (initial == 0xFF) {
        if (open_.empty() || open_.back() != kIndefinite) return;
        open_.pop_back();
        if (!ItemDone()) return;
        continue;
      }
      const int major = initial >> 5;
      const int info = initial & 0x1F;
      if (info == 31) {
        if (major < 2 || major > 5) return;
        Open(kIndefinite);
        continue;
      }
      std::uint64_t argument = 0;
      if (!ReadArgument(info, argument)) return;
      if (major == 2 || major == 3) {
        if (argument > bytes_.size() - at_) return;
        at_ += static_cast<std::size_t>(argument);
      } else if ((major == 4 || major == 5) && argument > 0) {
        // A count past the bytes is read on by the library until they end, so the walk goes on.
        Open(major == 5 && argument <= kIndefinite / 2 ? 2 * argument : argument);
        continue;
      } else if (major == 6) {
        continue;  // a tag: the item it tags follows
      }
      if (!ItemDone()) return;
    }
  }

 private:
  static constexpr std::uint64_t kIndefinite = ~std::uint64_t{0};

  void Open(std::uint64_t entries) {
    if (open_.size() == maxDepth_) RefuseDepth(source_, maxDepth_);
    open_.push_back(entries);
  }

  // Counts a finished item into the containers it completes; false once the top item is done.
  bool ItemDone() {
    while (!open_.empty() && open_.back() != kIndefinite) {
      if (--open_.back() > 0) return true;
      open_.pop_back();
    }
    return !open_.empty();
  }

  bool ReadArgument(int info, std::uint64_t& argument) {
    if (info < 24) {
      argument = static_cast<std::uint64_t>(info);
      return true;
    }
    if (info > 27) return false;
    const std::size_t length = std::size_t{1} << (info - 24);
    if (length > bytes_.size() - at_) return false;
    for (std::size_t i = 0; i < length; ++i) argument = (argument << 8) | bytes_[at_++];
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t maxDepth_;
  std::string_view source_;
  std::size_t at_ = 0;
  // Per open container or indefinite-length string, the items still due (kIndefinite: until
  // its break).
  std::vector<std::uint64_t> open_;
};

template <class Input>
nlohmann::json ReadBounded(Input&& input, nlohmann::json::input_format_t format,
                           std::size_t maxDepth, std::string_view source) {
  nlohmann::json result;
  DepthLimitedBuilder builder(result, maxDepth);
  nlohmann::json::sax_parse(std::forward<Input>(input), &builder, format);
  if (builder.TooDeep())
    throw FormatException(std::string(source) + ": nested deeper than " + std::to_string(maxDepth) +
                          " levels");
  return result;
}

}  // namespace

nlohmann::json ParseBoundedJson(std::string_view text, std::size_t maxDepth,
                                std::string_view source) {
  return ReadBounded(text, nlohmann::json::input_format_t::json, maxDepth, source);
}

nlohmann::json ReadBoundedCbor(std::span<const std::uint8_t> bytes, std::size_t maxDepth,
                               std::string_view source) {
  CborDepthCheck(bytes, maxDepth, source).Run();
  return ReadBounded(bytes, nlohmann::json::input_format_t::cbor, maxDepth, source);
}

nlohmann::json ParseAuthoredJson(std::span<const std::uint8_t> bytes, std::string_view source) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  try {
    return ParseBoundedJson(text, kAuthoredJsonMaxDepth, source);
  } catch (const nlohmann::json::parse_error& e) {
    throw FormatException(std::string(source) + ": malformed JSON at byte " +
                          std::to_string(e.byte) + ": " + e.what());
  }
}

}  // namespace engine
