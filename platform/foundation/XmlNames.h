#pragma once

#include <string>

#include <libxml/xmlstring.h>

namespace fd {

// "prefix:name", or just the name when there is no prefix, as the tree and the SAX reader both
// report element and attribute names.
std::string qualifiedXmlName(const xmlChar* prefix, const xmlChar* name);

// libxml2's text as a C string.
inline const char* cstr(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

}  // namespace fd
