#pragma once

#include "foundation/ValueFwd.h"

#include <cstdint>
#include <optional>
#include <string>

// Typed reads of parsed server dictionaries, so that a reply of the wrong shape never
// reaches a model as a wrong type, and two small writers.
//
// "Missing" is a key the dictionary does not hold (or a receiver that is no dictionary);
// "null" is a JSON null. Scalar getters give 0 for a missing key and the default only for
// null; a list or dictionary where a scalar was expected also gives the default.
class DictionaryAdditions {
public:
    static bool boolValueForKeyDefaultValue(const fd::Value& dict, const std::string& key, bool defaultValue);
    static bool boolValueForKey(const fd::Value& dict, const std::string& key);
    static int32_t intValueForKeyDefaultValue(const fd::Value& dict, const std::string& key, int32_t defaultValue);
    static int32_t intValueForKey(const fd::Value& dict, const std::string& key);
    static float floatValueForKeyDefaultValue(const fd::Value& dict, const std::string& key, float defaultValue);
    static float floatValueForKey(const fd::Value& dict, const std::string& key);
    static int64_t longLongValueValueForKeyDefaultValue(const fd::Value& dict, const std::string& key,
                                                        int64_t defaultValue);
    static int64_t longLongValueValueForKey(const fd::Value& dict, const std::string& key);
    static double doubleValueValueForKeyDefaultValue(const fd::Value& dict, const std::string& key,
                                                     double defaultValue);
    static double doubleValueValueForKey(const fd::Value& dict, const std::string& key);

    // The default for a missing or null value; a number as its text; any other value itself.
    static fd::Value stringValueForKeyDefaultValue(const fd::Value& dict, const std::string& key,
                                                   const fd::Value& defaultValue);
    static fd::Value stringValueForKey(const fd::Value& dict, const std::string& key);
    // The value when it is a list (a dictionary), else the default (null).
    static fd::Value arrayObjectForKeyDefaultValue(const fd::Value& dict, const std::string& key,
                                                   const fd::Value& defaultValue);
    static fd::Value arrayObjectForKey(const fd::Value& dict, const std::string& key);
    static fd::Value dictionaryObjectForKeyDefaultValue(const fd::Value& dict, const std::string& key,
                                                        const fd::Value& defaultValue);
    static fd::Value dictionaryObjectForKey(const fd::Value& dict, const std::string& key);
    static fd::Value arrayValueForKey(const fd::Value& dict, const std::string& key);
    static fd::Value dictionaryValueForKey(const fd::Value& dict, const std::string& key);

    // A text value read in the device's zone as "yyyy-MM-dd HH:mm:ss zzz", else as
    // "yyyy-MM-dd HH:mm:ss"; nullopt otherwise.
    static std::optional<double> dateValueForKey(const fd::Value& dict, const std::string& key);

    // Seconds since 1970: integer numbers are milliseconds (divided by 1000, cut), doubles
    // and booleans seconds; a 13-character text milliseconds, a 10-character text seconds;
    // other texts by the C date patterns in the device's zone. The default when nothing reads.
    static int64_t timeValueForKeyDefaultValue(const fd::Value& dict, const std::string& key, int64_t defaultValue);
    static int64_t timeValueForKey(const fd::Value& dict, const std::string& key);

    // A dictionary from the value: the first element of a list when it is a dictionary, a
    // dictionary itself, a non-empty text parsed as JSON (any JSON, unchecked); else null.
    static fd::Value dictionaryForKey(const fd::Value& dict, const std::string& key);

    // Keeps several values under one key: the first is stored as is, later ones make a list.
    static void imAddObjectForKey(fd::Value& dict, const fd::Value& object, const std::string& key);

    // Stores the value when both are given; otherwise logs and leaves the dictionary alone.
    static bool putValueForKey(fd::Value& dict, const std::optional<fd::Value>& value,
                               const std::optional<std::string>& key);
};
