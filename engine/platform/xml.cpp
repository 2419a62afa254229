/*
 * Wraps pugixml so that callers see only complete, checked documents. Parse loads the text, then
 * rejects a second root element and too deep nesting, which the parser itself lets through.
 * Elements hold a raw node pointer next to a shared pointer to the document, and copy names and
 * values out as strings.
 */
#include "engine/platform/xml.h"

#include <pugixml.hpp>

#include "engine/platform/exceptions.h"

namespace engine {
namespace {

// The first element nested deeper than `maxDepth` (the root is at depth 1), walked without
// recursion; an empty node when there is none.
pugi::xml_node FirstTooDeep(pugi::xml_node root, std::size_t maxDepth) {
  // The depth is kept in step with each move down or up, so the walk needs no stack of its own.
  std::size_t depth = 1;
  pugi::xml_node node = root;
  while (node) {
    // Text counts as a level while walking but is not reported: text inside an element at exactly
    // maxDepth is accepted.
    if (depth > maxDepth && node.type() == pugi::node_element) return node;
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      ++depth;
      continue;
    }
    // Climbs until some ancestor has a sibling left to visit. Stopping at the root keeps the walk
    // from going on to what follows it in the document.
    while (node != root && !node.next_sibling()) {
      node = node.parent();
      --depth;
    }
    if (node == root) break;
    node = node.next_sibling();
  }
  return {};
}

}  // namespace

std::string XmlElement::Name() const {
  return pugi::xml_node(node_).name();
}

std::optional<std::string> XmlElement::Attribute(std::string_view name) const {
  // The comparison is exact, and the first attribute of that name wins if it is repeated.
  for (const pugi::xml_attribute& attribute : pugi::xml_node(node_).attributes())
    if (name == attribute.name()) return std::string(attribute.value());
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> XmlElement::Attributes() const {
  std::vector<std::pair<std::string, std::string>> attributes;
  for (const pugi::xml_attribute& attribute : pugi::xml_node(node_).attributes())
    attributes.emplace_back(attribute.name(), attribute.value());
  return attributes;
}

std::vector<XmlElement> XmlElement::ChildElements() const {
  std::vector<XmlElement> children;
  for (const pugi::xml_node& child : pugi::xml_node(node_).children())
    if (child.type() == pugi::node_element)
      children.push_back(XmlElement(document_, child.internal_object()));
  return children;
}

XmlDocument XmlDocument::Parse(std::string_view text) {
  // Only a text of length zero takes this path; one of blanks goes to the parser.
  if (text.empty()) return XmlDocument(nullptr);
  auto document = std::make_shared<pugi::xml_document>();
  // load_buffer works on its own copy, so the caller's text need not outlive this call.
  const pugi::xml_parse_result result =
      document->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result)
    throw FormatException(std::string("malformed XML: ") + result.description() + " at offset " +
                          std::to_string(result.offset));
  // The parser accepts several top-level elements; a well-formed document has one.
  for (pugi::xml_node node = document->document_element().next_sibling(); node;
       node = node.next_sibling())
    if (node.type() == pugi::node_element)
      throw FormatException("malformed XML: more than one root element at offset " +
                            std::to_string(node.offset_debug()));
  if (const pugi::xml_node deep = FirstTooDeep(document->document_element(), kMaxDepth))
    throw FormatException("malformed XML: elements nested deeper than " +
                          std::to_string(kMaxDepth) + " levels at offset " +
                          std::to_string(deep.offset_debug()));
  return XmlDocument(std::move(document));
}

std::optional<XmlElement> XmlDocument::Root() const {
  if (!document_) return std::nullopt;
  const pugi::xml_node root = document_->document_element();
  if (!root) return std::nullopt;
  return XmlElement(document_, root.internal_object());
}

}  // namespace engine
