#pragma once

#include "foundation/Value.h"
#include "storage/models/IMPubAddressDataModel.h"

#include <optional>
#include <string>

// Reading and writing the form's dictionaries (drafts, requests) as texts.
namespace formText {

// The key's value as text: a string as it is, a number as its text; none otherwise.
std::optional<std::string> of(const fd::Value& dictionary, const char* key);
// Usable text: not empty, not "NULL" in any letter case, not "(null)".
bool usable(const std::optional<std::string>& text);
// Sets the key to the text, or removes it when there is none.
void put(fd::Value& dictionary, const char* key, const std::optional<std::string>& text);
// A coordinate's number as text.
std::string numberText(double value);
// An address filled from a dictionary by field name (the location notification's user info).
IMPubAddressDataModel addressFrom(const fd::Value& dictionary);

}  // namespace formText
