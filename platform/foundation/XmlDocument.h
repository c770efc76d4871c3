#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/XmlElement.h"
#include "foundation/XmlOptions.h"

namespace fd {

// A whole XML document as a tree of XmlElement, read with libxml2 under the safe options of
// XmlParseOptions, and written back by libxml2.
class XmlDocument {
 public:
  XmlDocument() = default;
  explicit XmlDocument(XmlElement root) : root_(std::move(root)) {}

  // nullopt (with *error filled when given) for input that is refused or not well-formed.
  // CDATA sections come back as text; comments and processing instructions are dropped.
  static std::optional<XmlDocument> parse(std::string_view xml, const XmlParseOptions& options = {},
                                          XmlError* error = nullptr);

  // An HTML document as libxml2's HTML parser reads it, forgiving as browsers are: the root is
  // "html" with "head" and "body" supplied where missing, names in lower case. No network,
  // no errors reported; nullopt only for input above maxBytes or that yields no root.
  static std::optional<XmlDocument> parseHtml(std::string_view html, size_t maxBytes = 4 * 1024 * 1024);

  const XmlElement& root() const { return root_; }
  XmlElement& root() { return root_; }

  // The document as libxml2 writes it: `<?xml version="1.0"?>`, a line feed, the root element
  // on one line (no indentation, childless elements as `<a/>`), a line feed. No encoding is
  // declared, so every non-ASCII character is written as a hexadecimal character reference
  // (&#x5B8B;), and in attributes & < > " LF CR TAB as &amp; &lt; &gt; &quot; &#10; &#13; &#9;.
  // Invalid UTF-8 and control characters XML cannot hold are written as U+FFFD.
  // nullopt (with *error) when an element or attribute name is not a valid XML name.
  std::optional<std::string> toString(XmlError* error = nullptr) const;

 private:
  XmlElement root_;
};

}  // namespace fd
