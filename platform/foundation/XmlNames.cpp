/*
 * Builds qualified names from libxml2 strings; a null prefix is allowed, a null name is not.
 */
#include "foundation/XmlNames.h"

namespace fd {

std::string qualifiedXmlName(const xmlChar* prefix, const xmlChar* name) {
  std::string out;
  if (prefix) {
    out = reinterpret_cast<const char*>(prefix);
    out += ':';
  }
  out += reinterpret_cast<const char*>(name);
  return out;
}

}  // namespace fd
