#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fd {

struct XmlAttribute {
  std::string name;
  std::string value;
  bool operator==(const XmlAttribute&) const = default;
};

// One node of an XML tree: an element (name, attributes in document order, child nodes) or a
// text node. Values are plain decoded UTF-8 text; escaping happens only when written out.
// Element names keep their prefix ("p:item"); namespace declarations show as "xmlns"
// attributes.
class XmlElement {
 public:
  XmlElement() = default;
  explicit XmlElement(std::string name) : name_(std::move(name)) {}
  static XmlElement makeText(std::string text);

  bool isText() const { return isText_; }
  // Element name; "" for a text node.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  const std::vector<XmlAttribute>& attributes() const { return attributes_; }
  std::optional<std::string> attribute(std::string_view name) const;
  std::string attributeOr(std::string_view name, std::string_view fallback = {}) const;
  bool hasAttribute(std::string_view name) const;
  // Replaces the value in place when present, else appends (order is kept for writing).
  XmlElement& setAttribute(std::string name, std::string value);
  bool removeAttribute(std::string_view name);

  // All child nodes, text nodes included, in document order.
  const std::vector<XmlElement>& nodes() const { return nodes_; }
  std::vector<XmlElement>& nodes() { return nodes_; }
  // Element children only.
  std::vector<const XmlElement*> children() const;
  std::vector<const XmlElement*> childrenNamed(std::string_view name) const;
  const XmlElement* firstChild(std::string_view name) const;
  XmlElement* firstChild(std::string_view name);
  // Text of a child element, nullopt when there is no such child.
  std::optional<std::string> childText(std::string_view name) const;

  // For a text node its text; for an element the text of all its descendants, in order.
  std::string text() const;

  XmlElement& appendChild(XmlElement child);
  XmlElement& appendChild(std::string name) { return appendChild(XmlElement(std::move(name))); }
  // Appends to a trailing text node, or adds one.
  void appendText(std::string_view text);

  bool operator==(const XmlElement&) const = default;

 private:
  void collectText(std::string& out) const;

  bool isText_ = false;
  std::string name_;
  std::string text_;
  std::vector<XmlAttribute> attributes_;
  std::vector<XmlElement> nodes_;
};

}  // namespace fd
