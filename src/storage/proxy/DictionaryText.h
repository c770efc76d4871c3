#pragma once

#include "foundation/Value.h"
#include "storage/proxy/IMDataBaseModelObject.h"

// A server dictionary's field as a text column: unset when missing or null, a string as it is,
// any other value as its JSON text.
OptString dictionaryText(const fd::Value& dictionary, const char* key);
