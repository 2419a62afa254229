#include "engine/resources/json_document.h"

#include <string>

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
