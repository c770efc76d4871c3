/*
 * Reads typed values out of parsed JSON dictionaries and writes values into them. The reads go
 * through lookup(), which sorts a key into missing, null or present and hands out a pointer to the
 * value. Number and flag getters share scalarForKey(), which answers a missing key with zero or
 * false whatever the default, while the text, list, dictionary and time getters return their
 * default for missing and null alike. No state is kept between calls.
 */
#include "base/DictionaryAdditions.h"
#include "foundation/Value.h"

#include "base/ValueReading.h"
#include "foundation/Calendar.h"
#include "foundation/DateFormatter.h"
#include "foundation/Log.h"
#include "foundation/Text.h"

#include <ctime>

namespace {

enum class Presence { Missing, Null, Present };

// The pointer in out is set only for Present and points into dict, so use it before dict changes
// or goes away. A dict that is no object counts as Missing.
Presence lookup(const fd::Value& dict, const std::string& key, const fd::Value*& out) {
    out = nullptr;
    if (!dict.is_object())
        return Presence::Missing;
    auto it = dict.find(key);
    if (it == dict.end())
        return Presence::Missing;
    if (it->is_null())
        return Presence::Null;
    out = &*it;
    return Presence::Present;
}

bool isScalar(const fd::Value& v) {
    return v.is_number() || v.is_boolean() || v.is_string();
}

// With a default of 5, {} gives 0, while {"n": null} and {"n": [1]} give 5; only a number, flag or
// text reaches read.
template <class T, class Read>
T scalarForKey(const fd::Value& dict, const std::string& key, T defaultValue, Read read) {
    const fd::Value* v = nullptr;
    switch (lookup(dict, key, v)) {
    case Presence::Missing: return T{};
    case Presence::Null: return defaultValue;
    case Presence::Present: return isScalar(*v) ? read(*v) : defaultValue;
    }
    return T{};
}

// Fields read with a C date pattern, as seconds in the device's zone.
std::optional<int64_t> readCTime(const std::string& text) {
    // Tried in order, and the first match wins; strptime ignores characters after the match, so it
    // need not cover the whole text.
    static const char* const kPatterns[] = {"%a %b %d %H:%M:%S %z %Y", "%a, %d %b %Y %H:%M:%S %z",
                                            "%Y-%m-%d %H:%M:%s"};
    for (const char* pattern : kPatterns) {
        // Fresh for each pattern, since a failed strptime may leave some fields already written.
        std::tm tm{};
        tm.tm_mday = 1;
        if (!strptime(text.c_str(), pattern, &tm))
            continue;
        fd::DateComponents c;
        // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
        c.year = tm.tm_year + 1900;
        c.month = tm.tm_mon + 1;
        c.day = tm.tm_mday;
        c.hour = tm.tm_hour;
        c.minute = tm.tm_min;
        c.second = tm.tm_sec;
        auto t = fd::Calendar().date(c);
        if (!t)
            return std::nullopt;
        return static_cast<int64_t>(*t);
    }
    return std::nullopt;
}

}  // namespace

bool DictionaryAdditions::boolValueForKeyDefaultValue(const fd::Value& dict, const std::string& key,
                                                      bool defaultValue) {
    return scalarForKey<bool>(dict, key, defaultValue, ValueReading::boolValue);
}

bool DictionaryAdditions::boolValueForKey(const fd::Value& dict, const std::string& key) {
    return boolValueForKeyDefaultValue(dict, key, false);
}

int32_t DictionaryAdditions::intValueForKeyDefaultValue(const fd::Value& dict, const std::string& key,
                                                        int32_t defaultValue) {
    return scalarForKey<int32_t>(dict, key, defaultValue, ValueReading::intValue);
}

int32_t DictionaryAdditions::intValueForKey(const fd::Value& dict, const std::string& key) {
    return intValueForKeyDefaultValue(dict, key, 0);
}

float DictionaryAdditions::floatValueForKeyDefaultValue(const fd::Value& dict, const std::string& key,
                                                        float defaultValue) {
    return scalarForKey<float>(dict, key, defaultValue, ValueReading::floatValue);
}

float DictionaryAdditions::floatValueForKey(const fd::Value& dict, const std::string& key) {
    return floatValueForKeyDefaultValue(dict, key, 0.0f);
}

int64_t DictionaryAdditions::longLongValueValueForKeyDefaultValue(const fd::Value& dict, const std::string& key,
                                                                  int64_t defaultValue) {
    return scalarForKey<int64_t>(dict, key, defaultValue, ValueReading::longLongValue);
}

int64_t DictionaryAdditions::longLongValueValueForKey(const fd::Value& dict, const std::string& key) {
    return longLongValueValueForKeyDefaultValue(dict, key, 0);
}

double DictionaryAdditions::doubleValueValueForKeyDefaultValue(const fd::Value& dict, const std::string& key,
                                                               double defaultValue) {
    return scalarForKey<double>(dict, key, defaultValue, ValueReading::doubleValue);
}

double DictionaryAdditions::doubleValueValueForKey(const fd::Value& dict, const std::string& key) {
    return doubleValueValueForKeyDefaultValue(dict, key, 0.0);
}

// Returns a JSON value rather than a string, because a list or dictionary comes back as it is; a
// caller that needs text must check the kind.
fd::Value DictionaryAdditions::stringValueForKeyDefaultValue(const fd::Value& dict, const std::string& key,
                                                             const fd::Value& defaultValue) {
    const fd::Value* v = nullptr;
    if (lookup(dict, key, v) != Presence::Present)
        return defaultValue;
    if (v->is_number() || v->is_boolean())
        return ValueReading::description(*v);
    return *v;
}

fd::Value DictionaryAdditions::stringValueForKey(const fd::Value& dict, const std::string& key) {
    return stringValueForKeyDefaultValue(dict, key, nullptr);
}

// An empty list is still a list and is returned, not replaced by the default.
fd::Value DictionaryAdditions::arrayObjectForKeyDefaultValue(const fd::Value& dict, const std::string& key,
                                                             const fd::Value& defaultValue) {
    const fd::Value* v = nullptr;
    if (lookup(dict, key, v) == Presence::Present && v->is_array())
        return *v;
    return defaultValue;
}

fd::Value DictionaryAdditions::arrayObjectForKey(const fd::Value& dict, const std::string& key) {
    return arrayObjectForKeyDefaultValue(dict, key, nullptr);
}

fd::Value DictionaryAdditions::dictionaryObjectForKeyDefaultValue(const fd::Value& dict, const std::string& key,
                                                                  const fd::Value& defaultValue) {
    const fd::Value* v = nullptr;
    if (lookup(dict, key, v) == Presence::Present && v->is_object())
        return *v;
    return defaultValue;
}

fd::Value DictionaryAdditions::dictionaryObjectForKey(const fd::Value& dict, const std::string& key) {
    return dictionaryObjectForKeyDefaultValue(dict, key, nullptr);
}

fd::Value DictionaryAdditions::arrayValueForKey(const fd::Value& dict, const std::string& key) {
    return arrayObjectForKeyDefaultValue(dict, key, nullptr);
}

fd::Value DictionaryAdditions::dictionaryValueForKey(const fd::Value& dict, const std::string& key) {
    return dictionaryObjectForKeyDefaultValue(dict, key, nullptr);
}

std::optional<double> DictionaryAdditions::dateValueForKey(const fd::Value& dict, const std::string& key) {
    const fd::Value* v = nullptr;
    if (lookup(dict, key, v) != Presence::Present || !v->is_string())
        return std::nullopt;
    const auto& text = v->get_ref<const std::string&>();
    if (auto t = fd::DateFormatter("yyyy-MM-dd HH:mm:ss zzz").parse(text))
        return t;
    return fd::DateFormatter("yyyy-MM-dd HH:mm:ss").parse(text);
}

int64_t DictionaryAdditions::timeValueForKeyDefaultValue(const fd::Value& dict, const std::string& key,
                                                         int64_t defaultValue) {
    const fd::Value* v = nullptr;
    if (lookup(dict, key, v) != Presence::Present)
        return defaultValue;
    // Must come before the is_number() test, which integers pass too. The integer 1700000000999
    // gives 1700000000, while a double is not divided.
    if (v->is_number_integer())  // integers arrive as milliseconds
        return ValueReading::longLongValue(*v) / 1000;
    if (v->is_number() || v->is_boolean())
        return ValueReading::longLongValue(*v);
    if (!v->is_string())
        return defaultValue;
    const auto& text = v->get_ref<const std::string&>();
    const size_t length = fd::utf16Length(text);  // characters, not bytes
    // Length alone picks the unit: "1700000000000" is divided down to 1700000000, and "1700000000"
    // is taken as it stands. Texts of other lengths go to the date patterns.
    if (length == 13)
        return ValueReading::textLongLongValue(text) / 1000;
    if (length == 10)
        return ValueReading::textLongLongValue(text);
    return readCTime(text).value_or(defaultValue);
}

int64_t DictionaryAdditions::timeValueForKey(const fd::Value& dict, const std::string& key) {
    return timeValueForKeyDefaultValue(dict, key, 0);
}

// More lenient than dictionaryObjectForKey: it also looks inside a list and parses text. Only the
// first element counts, so [{"a":1},{"b":2}] gives {"a":1} and [3,{"a":1}] gives null.
fd::Value DictionaryAdditions::dictionaryForKey(const fd::Value& dict, const std::string& key) {
    const fd::Value* v = nullptr;
    if (lookup(dict, key, v) != Presence::Present)
        return nullptr;
    if (v->is_array()) {
        if (!v->empty() && v->front().is_object())
            return v->front();
        return nullptr;
    }
    if (v->is_object())
        return *v;
    // The parsed value can be a list or number as well, so callers must check the kind; text that
    // does not parse gives null.
    if (v->is_string() && !v->get_ref<const std::string&>().empty())
        return fd::parseJson(v->get_ref<const std::string&>()).value_or(nullptr);
    return nullptr;
}

// Adding 1, 2 and 3 under one key leaves 1, then [1,2], then [1,2,3]. A stored null counts as a
// value, so adding 1 to it gives [null,1].
void DictionaryAdditions::imAddObjectForKey(fd::Value& dict, const fd::Value& object, const std::string& key) {
    if (!dict.is_object() && !dict.is_null())
        return;
    // A null dict has no entries to search, so end() sends it to the branch that stores the first
    // value and makes it an object.
    auto it = dict.is_object() ? dict.find(key) : dict.end();
    if (it == dict.end()) {
        dict[key] = object;
    } else if (it->is_array()) {
        // A first value that is itself a list is not wrapped: after [1], adding 2 gives [1,2].
        it->push_back(object);
    } else {
        *it = fd::Value::array({*it, object});
    }
}

// Only an absent optional is refused; a JSON null in value is stored like any other. An earlier
// value under the key is replaced.
bool DictionaryAdditions::putValueForKey(fd::Value& dict, const std::optional<fd::Value>& value,
                                         const std::optional<std::string>& key) {
    if (!value || !key || (!dict.is_object() && !dict.is_null())) {
        FD_LOG("为字典设置值失败！");
        return false;
    }
    dict[*key] = *value;
    return true;
}
