/*
 * Fills, exports, lists and reads a model's fields through one mechanism. Each operation builds a
 * Fields object in its own mode, points it at the input or result, and passes it to the virtual
 * declareFields(), which calls it back for the fields it lists. The outcome is then read from the
 * Fields object or the result it points to.
 */
#include "base/IMBaseObjectModel.h"

#include "base/ValueReading.h"

#include <cxxabi.h>

#include <cstdlib>

// Filling merges: a field whose key is absent or null keeps its value, so a model can be filled
// again from a partial dictionary.
void IMBaseObjectModel::objectFromDictionary(const fd::Value& dictionary) {
    if (!dictionary.is_object())
        return;
    Fields fields(Fields::Mode::Fill, *this);
    fields.source_ = &dictionary;
    declareFields(fields);
}

std::optional<fd::Value> IMBaseObjectModel::modelToDictionary() const {
    fd::Value result = fd::Value::object();
    // Fields holds a non-const model because Fill writes to it; Export only reads, so the cast
    // changes nothing.
    Fields fields(Fields::Mode::Export, const_cast<IMBaseObjectModel&>(*this));
    fields.result_ = &result;
    declareFields(fields);
    // Own fields are counted even when they hold nothing, so a model with only empty fields gives
    // {} rather than nullopt.
    if (fields.count_ == 0)
        return std::nullopt;
    return result;
}

std::vector<std::string> IMBaseObjectModel::allKeys() const {
    Fields fields(Fields::Mode::Keys, const_cast<IMBaseObjectModel&>(*this));
    declareFields(fields);
    return std::move(fields.keys_);
}

fd::Value IMBaseObjectModel::valueForKey(const std::string& key) const {
    fd::Value result;
    Fields fields(Fields::Mode::Read, const_cast<IMBaseObjectModel&>(*this));
    fields.result_ = &result;
    fields.key_ = key;
    declareFields(fields);
    // Separates a listed field that holds nothing, which gives null, from a name that was never
    // listed.
    if (!fields.found_)
        return kUndefinedKeyValue;
    return result;
}

std::string IMBaseObjectModel::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangled text is allocated with malloc, so it is copied into name before being freed;
    // on failure the mangled name is used.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

const fd::Value* IMBaseObjectModel::Fields::findKey(const char* name) const {
    auto it = source_->find(name);
    if (it == source_->end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<std::string> IMBaseObjectModel::textOf(const fd::Value& value) {
    if (value.is_string() || value.is_number() || value.is_boolean())
        return ValueReading::description(value);
    return std::nullopt;
}

void IMBaseObjectModel::Fields::fill(std::optional<std::string>& field, const fd::Value& v) {
    if (auto text = textOf(v))
        field = std::move(*text);
}

void IMBaseObjectModel::Fields::fill(fd::Value& field, const fd::Value& v) {
    if (v.is_array())
        field = v;
}

std::optional<fd::Value> IMBaseObjectModel::Fields::exportField(const std::optional<std::string>& field) {
    if (!field)
        return std::nullopt;
    return fd::Value(*field);
}

std::optional<fd::Value> IMBaseObjectModel::Fields::exportField(const fd::Value& field) {
    if (field.is_null())
        return std::nullopt;
    return field;
}

namespace {
bool isNumberLike(const fd::Value& v) {
    return v.is_number() || v.is_boolean() || v.is_string();
}
}  // namespace

// Like the other overloads, writes out only on success, so a value of the wrong kind leaves the
// field as it was.
bool IMBaseObjectModel::Fields::readNumber(const fd::Value& v, bool& out) {
    if (!isNumberLike(v))
        return false;
    out = ValueReading::boolValue(v);
    return true;
}

bool IMBaseObjectModel::Fields::readNumber(const fd::Value& v, int& out) {
    if (!isNumberLike(v))
        return false;
    out = ValueReading::intValue(v);
    return true;
}

bool IMBaseObjectModel::Fields::readNumber(const fd::Value& v, int64_t& out) {
    if (!isNumberLike(v))
        return false;
    out = ValueReading::longLongValue(v);
    return true;
}

bool IMBaseObjectModel::Fields::readNumber(const fd::Value& v, double& out) {
    if (!isNumberLike(v))
        return false;
    out = ValueReading::doubleValue(v);
    return true;
}

bool IMBaseObjectModel::Fields::readNumber(const fd::Value& v, float& out) {
    if (!isNumberLike(v))
        return false;
    out = ValueReading::floatValue(v);
    return true;
}
