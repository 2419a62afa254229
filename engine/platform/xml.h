#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace engine {

class XmlDocument;

// A view of one element of a parsed document. It shares ownership of the document, so an
// element stays valid after the XmlDocument it came from is gone.
class XmlElement {
 public:
  std::string Name() const;
  // nullopt when the element has no attribute of that name.
  std::optional<std::string> Attribute(std::string_view name) const;
  // Name and value of each attribute, in document order.
  std::vector<std::pair<std::string, std::string>> Attributes() const;
  // The child elements in document order (text, comments and the like are skipped).
  std::vector<XmlElement> ChildElements() const;

 private:
  friend class XmlDocument;
  XmlElement(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node_struct* node)
      : document_(std::move(document)), node_(node) {}

  std::shared_ptr<const pugi::xml_document> document_;
  pugi::xml_node_struct* node_;  // owned by document_
};

// A parsed XML document. Entities are limited to the predefined ones and character
// references; no external resource is ever read.
class XmlDocument {
 public:
  // Element nesting a document may have: far above any table, low enough that a reader walking
  // the elements recursively stays within the stack.
  static constexpr std::size_t kMaxDepth = 256;

  // The empty text gives a document without a root. Any other text must be well-formed with a
  // single root element nested at most kMaxDepth deep, else FormatException naming the problem
  // and its byte offset. Text outside the root is ignored.
  static XmlDocument Parse(std::string_view text);

  // nullopt for a document without a root.
  std::optional<XmlElement> Root() const;

 private:
  explicit XmlDocument(std::shared_ptr<const pugi::xml_document> document)
      : document_(std::move(document)) {}

  std::shared_ptr<const pugi::xml_document> document_;  // nullptr for the empty text
};

}  // namespace engine
