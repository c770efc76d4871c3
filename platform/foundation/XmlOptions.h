#pragma once

#include <cstddef>
#include <string>

namespace fd {

// How outside XML is read. Whatever the options, the readers never touch the network, never
// load an external DTD and never substitute entities; a document that declares entities
// (the way billion-laughs and external-entity attacks start) is refused outright.
struct XmlParseOptions {
  size_t maxBytes = 4 * 1024 * 1024;  // larger input is refused unread
  bool removeBlankText = false;       // drop text nodes made only of white space between elements
};

struct XmlError {
  enum class Kind {
    None,
    Malformed,             // not well-formed XML (libxml2's code and line are set)
    TooLarge,              // input longer than XmlParseOptions::maxBytes
    EntityDeclaration,     // the document declares entities
    Aborted,               // the SAX delegate asked to stop
    InvalidName,           // writing: an element or attribute name that is not an XML name
  };
  Kind kind = Kind::None;
  int code = 0;  // libxml2 error code for Malformed
  int line = 0;
  std::string message;

  explicit operator bool() const { return kind != Kind::None; }
};

}  // namespace fd
