/*
 * Moves texts between the form's dictionaries and optionals, where none stands for an absent key,
 * and turns coordinates and dictionaries into the forms the publish code uses.
 */
#include "publishing/form/JobPublishFormText.h"

#include "base/ValueReading.h"
#include "net/location/IMPubAddressDataModelCoding.h"
#include "publishing/support/PublishText.h"

#include <cstdio>

namespace formText {

std::optional<std::string> of(const fd::Value& dictionary, const char* key) {
    if (!dictionary.is_object()) return std::nullopt;
    auto found = dictionary.find(key);
    if (found == dictionary.end()) return std::nullopt;
    // An empty string is still returned as a value; usable() is what rejects it.
    if (found->is_string()) return found->get<std::string>();
    if (found->is_number()) return ValueReading::description(*found);
    return std::nullopt;
}

bool usable(const std::optional<std::string>& text) { return text && isUsableText(fd::Value(*text)); }

void put(fd::Value& dictionary, const char* key, const std::optional<std::string>& text) {
    if (text) dictionary[key] = *text;
    else if (dictionary.is_object()) dictionary.erase(key);
}

// Fixed six decimals without an exponent, so 116.4 becomes "116.400000".
std::string numberText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

// When the decoder yields no model, the caller gets a default-constructed address instead.
IMPubAddressDataModel addressFrom(const fd::Value& dictionary) {
    auto model = IMPubAddressDataModelCoding::initWithDictionary(dictionary);
    return model ? *model : IMPubAddressDataModel{};
}

}  // namespace formText
