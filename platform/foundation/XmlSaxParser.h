#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/XmlElement.h"
#include "foundation/XmlOptions.h"

namespace fd {

class XmlSaxParser;

// Events of an XmlSaxParser run. Names are qualified ("p:item"); attributes come decoded, in
// document order, namespace declarations included as "xmlns" attributes. Characters may
// arrive in several pieces; CDATA arrives as characters.
class XmlSaxDelegate {
 public:
  virtual ~XmlSaxDelegate() = default;
  virtual void parserDidStartDocument(XmlSaxParser&) {}
  virtual void parserDidStartElement(XmlSaxParser&, const std::string& name,
                                     const std::vector<XmlAttribute>& attributes) {}
  virtual void parserFoundCharacters(XmlSaxParser&, std::string_view characters) {}
  virtual void parserDidEndElement(XmlSaxParser&, const std::string& name) {}
  virtual void parserDidEndDocument(XmlSaxParser&) {}
  // Once, instead of parserDidEndDocument, when the document is refused or broken. Events
  // already delivered for the part before the fault stand.
  virtual void parserErrorOccurred(XmlSaxParser&, const XmlError& error) {}
};

// Event reading of one document held in memory, under the safe options of XmlParseOptions.
// Made with the data and run later (the HTTP client hands a not-yet-run parser to its caller).
class XmlSaxParser {
 public:
  explicit XmlSaxParser(std::string data, XmlParseOptions options = {});

  const std::string& data() const { return data_; }

  // Runs to the end of the document; true when it was read whole. The delegate is used only
  // during the call. A parser can be run again.
  bool parse(XmlSaxDelegate& delegate);
  // From a delegate callback: stop; parse() then reports XmlError::Kind::Aborted.
  void abortParsing();

  const XmlError& error() const { return error_; }

 private:
  friend struct XmlSaxParserCallbacks;

  std::string data_;
  XmlParseOptions options_;
  XmlError error_;
  XmlSaxDelegate* delegate_ = nullptr;
  void* running_ = nullptr;  // XmlSafeContext during parse()
};

}  // namespace fd
