/*
 * Implements a tree node that is either an element or a run of text, told apart by isText_.
 * Children and text runs share nodes_ in document order, which preserves mixed content. Element
 * lookups skip the text runs and return pointers into nodes_, not copies, so those pointers depend
 * on the parent and its node list staying in place.
 */
#include "foundation/XmlElement.h"

namespace fd {

XmlElement XmlElement::makeText(std::string text) {
  XmlElement e;
  e.isText_ = true;
  e.text_ = std::move(text);
  return e;
}

std::optional<std::string> XmlElement::attribute(std::string_view name) const {
  for (const auto& a : attributes_) {
    if (a.name == name) return a.value;
  }
  return std::nullopt;
}

std::string XmlElement::attributeOr(std::string_view name, std::string_view fallback) const {
  auto v = attribute(name);
  return v ? *v : std::string(fallback);
}

bool XmlElement::hasAttribute(std::string_view name) const { return attribute(name).has_value(); }

XmlElement& XmlElement::setAttribute(std::string name, std::string value) {
  // A name already present keeps its position and gets the new value: a=1, b=2, then setting a=3,
  // gives a=3, b=2.
  for (auto& a : attributes_) {
    if (a.name == name) {
      a.value = std::move(value);
      return *this;
    }
  }
  attributes_.push_back({std::move(name), std::move(value)});
  return *this;
}

bool XmlElement::removeAttribute(std::string_view name) {
  for (auto it = attributes_.begin(); it != attributes_.end(); ++it) {
    if (it->name == name) {
      attributes_.erase(it);
      return true;
    }
  }
  return false;
}

std::vector<const XmlElement*> XmlElement::children() const {
  std::vector<const XmlElement*> out;
  for (const auto& n : nodes_) {
    if (!n.isText_) out.push_back(&n);
  }
  return out;
}

std::vector<const XmlElement*> XmlElement::childrenNamed(std::string_view name) const {
  std::vector<const XmlElement*> out;
  for (const auto& n : nodes_) {
    if (!n.isText_ && n.name_ == name) out.push_back(&n);
  }
  return out;
}

const XmlElement* XmlElement::firstChild(std::string_view name) const {
  for (const auto& n : nodes_) {
    if (!n.isText_ && n.name_ == name) return &n;
  }
  return nullptr;
}

XmlElement* XmlElement::firstChild(std::string_view name) {
  for (auto& n : nodes_) {
    if (!n.isText_ && n.name_ == name) return &n;
  }
  return nullptr;
}

std::optional<std::string> XmlElement::childText(std::string_view name) const {
  const XmlElement* c = firstChild(name);
  // A missing child gives nullopt, whereas a child without text gives an empty string.
  if (!c) return std::nullopt;
  return c->text();
}

std::string XmlElement::text() const {
  if (isText_) return text_;
  std::string out;
  collectText(out);
  return out;
}

// Walks depth first, adding to one shared buffer: "a", a child holding "c", then "d" gives "acd".
void XmlElement::collectText(std::string& out) const {
  for (const auto& n : nodes_) {
    if (n.isText_) {
      out += n.text_;
    } else {
      n.collectText(out);
    }
  }
}

XmlElement& XmlElement::appendChild(XmlElement child) {
  nodes_.push_back(std::move(child));
  return nodes_.back();
}

void XmlElement::appendText(std::string_view text) {
  // Empty text adds no node, so an element without content stays childless.
  if (text.empty()) return;
  // Extending the last run keeps text appended in pieces as one node; a child element in between
  // starts a new run.
  if (!nodes_.empty() && nodes_.back().isText_) {
    nodes_.back().text_ += text;
  } else {
    nodes_.push_back(makeText(std::string(text)));
  }
}

}  // namespace fd
