/*
 * Converts between libxml2 trees and XmlElement trees. Reading parses the text into an xmlDoc,
 * copies it from the root down with fromNode() and frees it, so the result holds no libxml2
 * memory. XML goes through XmlSafeContext, HTML straight to libxml2's HTML parser. Writing runs
 * the other way: toNode() builds a temporary xmlDoc, checking names and cleaning text as it goes,
 * and libxml2 prints it.
 */
#include "foundation/XmlDocument.h"

#include <cstdint>
#include <memory>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include "foundation/Text.h"
#include "foundation/XmlNames.h"
#include "foundation/XmlSafeContext.h"

namespace fd {

namespace {

// The pointer borrows from s and is good only while s lives; a temporary argument lasts until the
// end of the full call.
const xmlChar* xstr(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

XmlElement fromNode(xmlNodePtr node) {
  XmlElement e(qualifiedXmlName(node->ns ? node->ns->prefix : nullptr, node->name));
  // libxml2 keeps namespace declarations apart from attributes. They are turned back into xmlns
  // attributes, ahead of the others, since without them prefixed names would be undeclared when
  // written again.
  for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next) {
    e.setAttribute(ns->prefix ? std::string("xmlns:") + cstr(ns->prefix) : std::string("xmlns"),
                   ns->href ? cstr(ns->href) : "");
  }
  for (xmlAttrPtr a = node->properties; a; a = a->next) {
    // This returns a newly allocated string, which must go back through xmlFree.
    xmlChar* v = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
    e.setAttribute(qualifiedXmlName(a->ns ? a->ns->prefix : nullptr, a->name), v ? cstr(v) : "");
    if (v) xmlFree(v);
  }
  for (xmlNodePtr c = node->children; c; c = c->next) {
    switch (c->type) {
      case XML_ELEMENT_NODE:
        e.appendChild(fromNode(c));
        break;
      case XML_TEXT_NODE:
      // appendText() joins neighbouring runs, so text "a", a CDATA section "b" and text "c" become
      // one text node "abc".
      case XML_CDATA_SECTION_NODE:
        if (c->content) e.appendText(cstr(c->content));
        break;
      default:  // comments, processing instructions, unexpanded entity references
        break;
    }
  }
  return e;
}

// Text XML 1.0 can hold, as valid UTF-8.
std::string xmlSafeText(std::string_view text) {
  bool clean = isValidUtf8(text);
  if (clean) {
    // Bytes can be checked singly because in valid UTF-8 a byte below 0x20 is always a whole
    // character.
    for (char c : text) {
      auto u = static_cast<unsigned char>(c);
      if (u < 0x20 && u != '\t' && u != '\n' && u != '\r') {
        clean = false;
        break;
      }
    }
    // U+FFFE and U+FFFF (EF BF BE / EF BF BF) are not XML characters either.
    if (clean && (text.find("\xEF\xBF\xBE") != std::string_view::npos ||
                  text.find("\xEF\xBF\xBF") != std::string_view::npos))
      clean = false;
  }
  if (clean) return std::string(text);
  std::string out;
  for (char32_t cp : toCodePoints(text)) {
    // These are the characters XML 1.0 allows: 0x0A stays, while 0x01 becomes U+FFFD.
    bool ok = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
              (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
    appendCodePoint(out, ok ? cp : 0xFFFD);
  }
  return out;
}

// xmlValidateQName returns 0 for a valid name and allows one prefix: "a:b" passes, "1a" and
// "a:b:c" do not.
bool validName(const std::string& name) {
  return !name.empty() && isValidUtf8(name) && xmlValidateQName(xstr(name), 0) == 0;
}

struct DocDeleter {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

// Builds the subtree for e depth first. The returned node is not yet linked into doc, so the
// caller must attach or free it. A bad name at any depth fills error, and each level frees what it
// had built before passing null up.
xmlNodePtr toNode(xmlDocPtr doc, const XmlElement& e, XmlError& error) {
  if (!validName(e.name())) {
    error.kind = XmlError::Kind::InvalidName;
    error.message = "not an XML element name: \"" + e.name() + "\"";
    return nullptr;
  }
  // The whole qualified name is given as the node name with no namespace object; xmlns
  // declarations are written as ordinary attributes.
  xmlNodePtr node = xmlNewDocNode(doc, nullptr, xstr(e.name()), nullptr);
  if (!node) return nullptr;
  for (const auto& a : e.attributes()) {
    if (!validName(a.name)) {
      error.kind = XmlError::Kind::InvalidName;
      error.message = "not an XML attribute name: \"" + a.name + "\"";
      xmlFreeNode(node);
      return nullptr;
    }
    // xmlNewProp takes the value as plain text; escaping happens when the tree is written.
    xmlNewProp(node, xstr(a.name), xstr(xmlSafeText(a.value)));
  }
  for (const auto& c : e.nodes()) {
    xmlNodePtr child = nullptr;
    if (c.isText()) {
      std::string t = xmlSafeText(c.text());
      child = xmlNewDocTextLen(doc, xstr(t), static_cast<int>(t.size()));
    } else {
      child = toNode(doc, c, error);
      if (!child) {
        xmlFreeNode(node);
        return nullptr;
      }
    }
    // The parent takes ownership here. libxml2 may merge a text node into its neighbour and free
    // it, so child must not be used afterwards.
    if (child) xmlAddChild(node, child);
  }
  return node;
}

}  // namespace

std::optional<XmlDocument> XmlDocument::parse(std::string_view xml, const XmlParseOptions& options, XmlError* error) {
  XmlSafeContext ctx(xml, options);
  if (!ctx.run()) {
    if (error) *error = ctx.error();
    return std::nullopt;
  }
  std::unique_ptr<xmlDoc, DocDeleter> doc(ctx.takeDocument());
  xmlNodePtr root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!root) {
    if (error) {
      error->kind = XmlError::Kind::Malformed;
      error->message = "no root element";
    }
    return std::nullopt;
  }
  // Clears an error left from an earlier call when the caller reuses the object.
  if (error) *error = XmlError{};
  return XmlDocument(fromNode(root));
}

std::optional<XmlDocument> XmlDocument::parseHtml(std::string_view html, size_t maxBytes) {
  // htmlReadMemory takes its length as an int, so the second limit holds even when maxBytes is
  // larger.
  if (html.size() > maxBytes || html.size() > size_t(INT32_MAX)) return std::nullopt;
  std::unique_ptr<xmlDoc, DocDeleter> doc(htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                                         HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
  xmlNodePtr root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!root) return std::nullopt;
  return XmlDocument(fromNode(root));
}

std::optional<std::string> XmlDocument::toString(XmlError* error) const {
  std::unique_ptr<xmlDoc, DocDeleter> doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  XmlError err;
  if (!doc) return std::nullopt;
  xmlNodePtr root = toNode(doc.get(), root_, err);
  if (!root) {
    if (error) *error = err;
    return std::nullopt;
  }
  // From here doc owns root and frees it with the rest of the tree.
  xmlDocSetRootElement(doc.get(), root);
  xmlChar* mem = nullptr;
  int size = 0;
  xmlDocDumpMemory(doc.get(), &mem, &size);
  if (!mem) return std::nullopt;
  // The dump is libxml2's own buffer, so it is copied by its reported size and then released with
  // xmlFree.
  std::string out(cstr(mem), static_cast<size_t>(size));
  xmlFree(mem);
  if (error) *error = XmlError{};
  return out;
}

}  // namespace fd
