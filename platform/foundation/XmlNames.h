#pragma once

#include <string>

#include <libxml/xmlstring.h>

namespace fd {

// "prefix:name", or just the name when there is no prefix, as the tree and the SAX reader both
// report element and attribute names.
std::string qualifiedXmlName(const xmlChar* prefix, const xmlChar* name);

}  // namespace fd
