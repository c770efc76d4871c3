/*
 * Turns libxml2's C callbacks into XmlSaxDelegate calls for one document held in memory. parse()
 * fills a handler table, puts an XmlSafeContext on the stack and runs it; the callbacks get from
 * the parser context back to this object and forward the event to delegate_. delegate_ and
 * running_ are set just for the run, and the closing event is sent after it, once success or
 * failure is known.
 */
#include "foundation/XmlSaxParser.h"

#include <cstring>

#include <libxml/SAX2.h>

#include "foundation/XmlNames.h"
#include "foundation/XmlSafeContext.h"

namespace fd {

namespace {

// Without entity substitution libxml2 hands SAX attribute values with '&' still written as the
// character reference "&#38;"; nothing else can remain since entity declarations are refused.
std::string decodeAttributeValue(const xmlChar* begin, const xmlChar* end) {
  std::string_view raw(cstr(begin), static_cast<size_t>(end - begin));
  std::string out;
  out.reserve(raw.size());
  size_t i = 0;
  while (i < raw.size()) {
    // "x&#38;y" becomes "x&y": the scan steps past all five characters and does not look at its
    // own output, so nothing is decoded twice. Near the end of raw, compare() shortens its range
    // by itself.
    if (raw.compare(i, 5, "&#38;") == 0) {
      out.push_back('&');
      i += 5;
    } else {
      out.push_back(raw[i++]);
    }
  }
  return out;
}

}  // namespace

struct XmlSaxParserCallbacks {
  static XmlSaxParser* parser(void* ctx) {
    auto* safe = XmlSafeContext::fromContext(ctx);
    return safe ? static_cast<XmlSaxParser*>(safe->userData()) : nullptr;
  }

  static void startDocument(void* ctx) {
    if (auto* p = parser(ctx)) p->delegate_->parserDidStartDocument(*p);
  }

  static void endDocument(void* ctx) {
    // Reported by parse() once the outcome is known.
  }

  static void startElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar*,
                           int nbNamespaces, const xmlChar** namespaces, int nbAttributes, int,
                           const xmlChar** attributes) {
    auto* p = parser(ctx);
    if (!p) return;
    std::vector<XmlAttribute> attrs;
    attrs.reserve(static_cast<size_t>(nbNamespaces + nbAttributes));
    for (int i = 0; i < nbNamespaces; ++i) {
      // Prefix and URI come in pairs: a null prefix means the default namespace, and a null URI
      // becomes an empty value.
      const xmlChar* nsPrefix = namespaces[2 * i];
      const xmlChar* uri = namespaces[2 * i + 1];
      attrs.push_back({nsPrefix ? std::string("xmlns:") + cstr(nsPrefix) : std::string("xmlns"),
                       uri ? cstr(uri) : ""});
    }
    for (int i = 0; i < nbAttributes; ++i) {
      const xmlChar** a = attributes + 5 * i;  // localname, prefix, URI, value, end
      // The value is not null-terminated and ends at a[4], hence the two pointers.
      attrs.push_back({qualifiedXmlName(a[1], a[0]), decodeAttributeValue(a[3], a[4])});
    }
    p->delegate_->parserDidStartElement(*p, qualifiedXmlName(prefix, localname), attrs);
  }

  static void endElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar*) {
    if (auto* p = parser(ctx)) p->delegate_->parserDidEndElement(*p, qualifiedXmlName(prefix, localname));
  }

  static void characters(void* ctx, const xmlChar* ch, int len) {
    if (auto* p = parser(ctx); p && len > 0)
      p->delegate_->parserFoundCharacters(*p, std::string_view(cstr(ch), static_cast<size_t>(len)));
  }

  // Resolves the built-in names such as lt and amp; other names give null.
  static xmlEntityPtr getEntity(void*, const xmlChar* name) { return xmlGetPredefinedEntity(name); }
};

XmlSaxParser::XmlSaxParser(std::string data, XmlParseOptions options)
    : data_(std::move(data)), options_(options) {}

bool XmlSaxParser::parse(XmlSaxDelegate& delegate) {
  xmlSAXHandler handler;
  // Zeroed so that events without a callback here, such as comments, are skipped.
  std::memset(&handler, 0, sizeof handler);
  handler.initialized = XML_SAX2_MAGIC;
  handler.startDocument = XmlSaxParserCallbacks::startDocument;
  handler.endDocument = XmlSaxParserCallbacks::endDocument;
  handler.startElementNs = XmlSaxParserCallbacks::startElement;
  handler.endElementNs = XmlSaxParserCallbacks::endElement;
  handler.characters = XmlSaxParserCallbacks::characters;
  handler.ignorableWhitespace = XmlSaxParserCallbacks::characters;
  handler.cdataBlock = XmlSaxParserCallbacks::characters;
  handler.getEntity = XmlSaxParserCallbacks::getEntity;

  // Lets a repeated parse() start without the previous error.
  error_ = XmlError{};
  delegate_ = &delegate;
  // A fresh context for each call, because its error and document belong to one read; it views
  // data_, which this object keeps alive.
  XmlSafeContext ctx(data_, options_, handler, this);
  running_ = &ctx;
  bool ok = ctx.run();
  // Cleared before the closing event, so abortParsing() called from that event does nothing.
  running_ = nullptr;
  delegate_ = nullptr;
  if (ok) {
    delegate.parserDidEndDocument(*this);
    return true;
  }
  // Copied because ctx ends with this call, while error() stays readable.
  error_ = ctx.error();
  delegate.parserErrorOccurred(*this, error_);
  return false;
}

// Works by recording Aborted as the reason to stop; if the read has already recorded an error,
// that one is kept and reported instead.
void XmlSaxParser::abortParsing() {
  if (!running_) return;
  XmlError e;
  e.kind = XmlError::Kind::Aborted;
  e.message = "parsing aborted";
  static_cast<XmlSafeContext*>(running_)->stop(std::move(e));
}

}  // namespace fd
