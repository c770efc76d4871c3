#pragma once

#include <string_view>

#include <libxml/parser.h>

#include "foundation/XmlOptions.h"

namespace fd {

// A libxml2 parser context set up for untrusted input, shared by the tree and the SAX reader.
// Entity declarations stop the parse and are reported as XmlError::Kind::EntityDeclaration.
class XmlSafeContext {
 public:
  // Tree building (ctxt->sax stays libxml2's SAX2 tree builder, with the guards put in).
  XmlSafeContext(std::string_view data, const XmlParseOptions& options);
  // Event reading with the given handler. Every callback receives the parser context as its
  // first argument; fromContext(ctx)->userData() gives userData back.
  XmlSafeContext(std::string_view data, const XmlParseOptions& options, const xmlSAXHandler& handler,
                 void* userData);
  ~XmlSafeContext();
  XmlSafeContext(const XmlSafeContext&) = delete;
  XmlSafeContext& operator=(const XmlSafeContext&) = delete;

  // Runs the parser; false with error() set when the document was not accepted.
  bool run();
  void stop(XmlError reason);
  void noteError(XmlError error);

  xmlParserCtxtPtr context() const { return ctxt_; }
  void* userData() const { return userData_; }
  const XmlError& error() const { return error_; }
  // Takes the built document (tree mode), nullptr when there is none.
  xmlDocPtr takeDocument();

  // libxml2 options used for every read.
  static int parserOptions(const XmlParseOptions& options);
  static XmlSafeContext* fromContext(void* ctx);

 private:
  void installGuards();

  xmlParserCtxtPtr ctxt_ = nullptr;
  std::string_view data_;
  int options_ = 0;
  size_t maxBytes_ = 0;
  void* userData_ = nullptr;
  xmlDocPtr doc_ = nullptr;
  XmlError error_;
};

}  // namespace fd
