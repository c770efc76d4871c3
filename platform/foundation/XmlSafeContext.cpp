/*
 * Runs one libxml2 read over borrowed bytes and decides whether the result may be used. The
 * constructor makes the parser context and puts in guard callbacks, run() checks the size and
 * parses, and takeDocument() hands the tree over. libxml2's callbacks are plain functions, so they
 * find their owner through the thread-local pointer that run() sets. error_ is the shared verdict:
 * callbacks write to it during the parse, the first entry stays, and run() returns false when it
 * is set.
 */
#include "foundation/XmlSafeContext.h"

#include <mutex>

#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

namespace fd {

namespace {

// The context being run on this thread; libxml2 resets the parser context's own fields when a
// read starts, so the owner is not kept there.
thread_local XmlSafeContext* tlCurrent = nullptr;

void ensureLibxmlInitialised() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

void refuseEntityDecl(void* ctx, const xmlChar* name, int, const xmlChar*, const xmlChar*, xmlChar*) {
  XmlError e;
  e.kind = XmlError::Kind::EntityDeclaration;
  e.message = std::string("entity declarations are not accepted: ") + reinterpret_cast<const char*>(name);
  if (auto* self = XmlSafeContext::fromContext(ctx)) self->stop(std::move(e));
}

// Covers NDATA entities, which libxml2 reports through a callback of their own.
void refuseUnparsedEntityDecl(void* ctx, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId,
                              const xmlChar*) {
  refuseEntityDecl(ctx, name, 0, publicId, systemId, nullptr);
}

void ignoreExternalSubset(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}

// A null input leaves libxml2 nothing to read for an external entity.
xmlParserInputPtr refuseResolveEntity(void*, const xmlChar*, const xmlChar*) { return nullptr; }

void recordError(void* ctx, xmlErrorPtr err) {
  auto* self = XmlSafeContext::fromContext(ctx);
  // Only well-formedness errors are fatal; the rest (an undeclared entity under an unread
  // external DTD, an unbound prefix) leave a readable document.
  if (!self || !err || err->level != XML_ERR_FATAL || self->error()) return;
  XmlError e;
  e.kind = XmlError::Kind::Malformed;
  e.code = err->code;
  e.line = err->line;
  e.message = err->message ? err->message : "malformed XML";
  while (!e.message.empty() && (e.message.back() == '\n' || e.message.back() == ' ')) e.message.pop_back();
  // Record without stopping: libxml2 stops by itself on fatal errors.
  self->noteError(std::move(e));
}

}  // namespace

int XmlSafeContext::parserOptions(const XmlParseOptions& options) {
  // Deliberately absent: XML_PARSE_NOENT, XML_PARSE_DTDLOAD, XML_PARSE_DTDATTR, XML_PARSE_XINCLUDE,
  // XML_PARSE_HUGE (keeps libxml2's depth and size limits).
  int flags = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  if (options.removeBlankText) flags |= XML_PARSE_NOBLANKS;
  return flags;
}

// Comparing with ctxt_ rejects a context that is not the one being read on this thread; the
// callbacks then get nullptr and do nothing.
XmlSafeContext* XmlSafeContext::fromContext(void* ctx) {
  XmlSafeContext* self = tlCurrent;
  return self && ctx == self->ctxt_ ? self : nullptr;
}

void XmlSafeContext::noteError(XmlError e) {
  if (!error_) error_ = std::move(e);
}

// data is kept as a view, so the caller's buffer must outlive run().
XmlSafeContext::XmlSafeContext(std::string_view data, const XmlParseOptions& options)
    : data_(data), options_(parserOptions(options)), maxBytes_(options.maxBytes) {
  ensureLibxmlInitialised();
  ctxt_ = xmlNewParserCtxt();
  if (!ctxt_) return;
  installGuards();
}

XmlSafeContext::XmlSafeContext(std::string_view data, const XmlParseOptions& options, const xmlSAXHandler& handler,
                               void* userData)
    : data_(data), options_(parserOptions(options)), maxBytes_(options.maxBytes), userData_(userData) {
  ensureLibxmlInitialised();
  ctxt_ = xmlNewParserCtxt();
  if (!ctxt_) return;
  *ctxt_->sax = handler;
  // libxml2 uses the namespace-aware element callbacks and serror when this magic is set.
  // installGuards() has to come after the handler copy, which would otherwise overwrite the
  // guards.
  ctxt_->sax->initialized = XML_SAX2_MAGIC;
  installGuards();
}

XmlSafeContext::~XmlSafeContext() {
  // Frees a tree that was not taken; xmlFreeParserCtxt leaves the document alone.
  if (doc_) xmlFreeDoc(doc_);
  if (ctxt_) xmlFreeParserCtxt(ctxt_);
}

void XmlSafeContext::installGuards() {
  xmlSAXHandler* sax = ctxt_->sax;
  sax->entityDecl = refuseEntityDecl;
  sax->unparsedEntityDecl = refuseUnparsedEntityDecl;
  sax->externalSubset = ignoreExternalSubset;
  sax->resolveEntity = refuseResolveEntity;
  sax->serror = recordError;
}

bool XmlSafeContext::run() {
  if (!ctxt_) {
    error_.kind = XmlError::Kind::Malformed;
    error_.message = "out of memory";
    return false;
  }
  // Checked before the parser sees a byte; a length equal to the limit still passes.
  if (data_.size() > maxBytes_) {
    error_.kind = XmlError::Kind::TooLarge;
    error_.message = "XML input of " + std::to_string(data_.size()) + " bytes exceeds the limit of " +
                     std::to_string(maxBytes_);
    return false;
  }
  if (data_.empty()) {
    error_.kind = XmlError::Kind::Malformed;
    error_.code = XML_ERR_DOCUMENT_EMPTY;
    error_.message = "Document is empty";
    return false;
  }
  // Callbacks get userData as their first argument, and fromContext() compares it with ctxt_.
  ctxt_->userData = ctxt_;
  XmlSafeContext* outer = tlCurrent;  // a delegate may read another document from a callback
  tlCurrent = this;
  doc_ = xmlCtxtReadMemory(ctxt_, data_.data(), static_cast<int>(data_.size()), nullptr, nullptr, options_);
  // Restored so that the outer read's remaining callbacks find their owner again.
  tlCurrent = outer;
  // A null doc_ is no sign of failure, as the SAX reader builds no tree; wellFormed decides when
  // no callback has recorded a reason.
  if (!error_ && !ctxt_->wellFormed) {
    error_.kind = XmlError::Kind::Malformed;
    if (const xmlError* last = xmlCtxtGetLastError(ctxt_)) {
      error_.code = last->code;
      error_.line = last->line;
      if (last->message) error_.message = last->message;
    }
    if (error_.message.empty()) error_.message = "malformed XML";
  }
  if (error_) {
    // Released here so that takeDocument() yields nullptr after a refusal.
    if (doc_) xmlFreeDoc(doc_);
    doc_ = nullptr;
    return false;
  }
  return true;
}

void XmlSafeContext::stop(XmlError reason) {
  // The reason is stored before the parser is halted, so what libxml2 reports afterwards cannot
  // replace it.
  if (!error_) error_ = std::move(reason);
  if (ctxt_) xmlStopParser(ctxt_);
}

// Ownership passes to the caller, who must call xmlFreeDoc. Clearing doc_ keeps the destructor
// from freeing it too, and a second call gives nullptr.
xmlDocPtr XmlSafeContext::takeDocument() {
  xmlDocPtr d = doc_;
  doc_ = nullptr;
  return d;
}

}  // namespace fd
