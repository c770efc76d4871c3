/*
 * A value that is not an object counts as a missing key, so callers need no check first.
 */
#include "storage/proxy/DictionaryText.h"

OptString dictionaryText(const fd::Value& dictionary, const char* key) {
    if (!dictionary.is_object()) return std::nullopt;
    auto it = dictionary.find(key);
    if (it == dictionary.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}
