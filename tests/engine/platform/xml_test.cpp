/*
 * Checks parsing of XML text into elements that share their document, and the exceptions for text
 * that is refused. Parsing yields a document, its root is optional, and children and attributes
 * are reached from there. The failure tests compare message text, including the offset at which
 * reading stopped.
 */
#include "engine/platform/xml.h"

#include <gtest/gtest.h>

#include "engine/platform/exceptions.h"

namespace {

using engine::XmlDocument;
using engine::XmlElement;

TEST(XmlTest, ReadsRecordsAsChildElementsWithOrderedAttributes) {
  const std::optional<XmlElement> root =
      XmlDocument::Parse(
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
          "<root>\n  <!-- a note -->\n  <item id=\"1\" text=\"a &amp; b\"/>text\n"
          "  <item id=\"2\" z=\"last\" a=\"first\"><inner/></item>\n</root>")
          .Root();
  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(root->Name(), "root");
  const std::vector<XmlElement> items = root->ChildElements();
  // The comment and the loose "text" between the items are not child elements.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Attribute("text"), "a & b");
  EXPECT_EQ(items[0].Attribute("missing"), std::nullopt);
  using Attributes = std::vector<std::pair<std::string, std::string>>;
  // Attributes keep the order of the text, so z comes before a.
  EXPECT_EQ(items[1].Attributes(), (Attributes{{"id", "2"}, {"z", "last"}, {"a", "first"}}));
  ASSERT_EQ(items[1].ChildElements().size(), 1u);
  EXPECT_EQ(items[1].ChildElements()[0].Name(), "inner");
}

TEST(XmlTest, AnElementKeepsItsDocumentAlive) {
  std::optional<XmlElement> item;
  {
    const std::optional<XmlElement> root = XmlDocument::Parse("<r><i name=\"kept\"/></r>").Root();
    // Both the document and the root are gone after this block, so the copied element alone must
    // hold the tree.
    item = root->ChildElements().at(0);
  }
  EXPECT_EQ(item->Attribute("name"), "kept");
}

// Text of no length gives a document without a root, whereas blanks alone are refused as
// malformed.
TEST(XmlTest, EmptyTextHasNoRoot) {
  EXPECT_FALSE(XmlDocument::Parse("").Root().has_value());
}

// Offsets count from 0 and point at a name: "<root><item></" is 14 characters, and "<a/>", a line
// feed and "<" make 6.
TEST(XmlTest, MalformedTextIsAFormatFailureWithItsOffset) {
  const struct {
    const char* name;
    const char* text;
    const char* message;
  } cases[] = {
      {"unclosedTag", "<root><item></root>", "Start-end tags mismatch at offset 14"},
      {"twoRoots", "<a/>\n<b/>", "more than one root element at offset 6"},
      {"blanksOnly", "  \n", "No document element"},
      {"notXml", "plain text", "at offset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      XmlDocument::Parse(c.text);
      // Unlike FAIL, this does not return, so the remaining cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const engine::FormatException& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(XmlTest, ElementsNestedBeyondTheLimitAreRefused) {
  const auto nested = [](std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "<e>";
    text += "text";
    for (std::size_t i = 0; i < depth; ++i) text += "</e>";
    return text;
  };
  EXPECT_TRUE(XmlDocument::Parse(nested(256)).Root().has_value());
  // Both depths must fail at the same place, which shows that reading stops at the 257th level
  // however much follows.
  for (std::size_t depth : {257u, 100000u}) {
    try {
      XmlDocument::Parse(nested(depth));
      ADD_FAILURE() << depth << " levels read";
    } catch (const engine::FormatException& e) {
      // The offset is that of the 257th element's name, after 256 "<e>".
      EXPECT_STREQ(e.what(), "malformed XML: elements nested deeper than 256 levels at offset 769");
    }
  }
}

}  // namespace
