/*
 * Converts a dynamically typed value to a bool, integer, floating-point number or text by
 * switching on its stored kind. Stored texts go to the text readers, which parse a leading number
 * and ignore what follows it. Both integer text readers share one saturating template, and stored
 * doubles are clamped by clampDouble before they become integers. The methods keep no state, and a
 * kind without a reading gives zero or false instead of an error.
 */
#include "base/ValueReading.h"
#include "foundation/Value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// A fixed ASCII set, so the result does not depend on the locale as std::isspace would.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view skipSpace(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return text.substr(i);
}

// Leading "[+-]digits", saturating at the limits of T.
template <class T>
T readLeadingInteger(std::string_view text) {
    text = skipSpace(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Accumulate as a negative number so that the minimum fits.
    T value = 0;
    const T lowest = std::numeric_limits<T>::min();
    bool overflow = false;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        int digit = c - '0';
        if (!overflow) {
            // Tests value * 10 - digit against the minimum without computing it. For int32_t with
            // value -214748364, digit 8 gives a bound of -2147483640 / 10 = -214748364 and is
            // accepted, reaching exactly -2147483648; digit 9 gives -2147483639 / 10 = -214748363,
            // so it overflows. The division must cut toward zero, as C++ does.
            if (value < (lowest + digit) / 10)
                overflow = true;
            else
                value = static_cast<T>(value * 10 - digit);
        }
    }
    if (overflow)
        return negative ? lowest : std::numeric_limits<T>::max();
    if (negative)
        return value;
    // The minimum has no positive counterpart, so an unsigned-looking "2147483648" read as int32_t
    // gives 2147483647 instead of overflowing on negation.
    return value == lowest ? std::numeric_limits<T>::max() : static_cast<T>(-value);
}

template <class T>
T clampDouble(double d) {
    if (std::isnan(d))
        return 0;
    // The int64_t maximum rounds up to 2^63 as a double, so the test needs >= and not >; otherwise
    // 2^63 itself would reach the cast below, which is undefined for values out of range.
    if (d >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (d <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return static_cast<T>(d);
}

std::string shortestDouble(double d) {
    if (std::isnan(d))
        return "nan";
    if (std::isinf(d))
        return d < 0 ? "-inf" : "inf";
    // Whole numbers below 1e15 fit int64_t exactly and print without exponent or fraction. From
    // 1e15 on, to_chars picks the shorter notation, so 1e15 prints as "1e+15".
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return std::to_string(static_cast<int64_t>(d));
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

}  // namespace

// Skips one sign and then zeros, and decides by the next character alone: "007" and "-1" are true,
// while "0", "no" and "0.5" are false, the last because a dot follows the zero. The number 0.5 is
// true in boolValue, so text and number can differ.
bool ValueReading::textBoolValue(std::string_view text) {
    text = skipSpace(text);
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    while (!text.empty() && text[0] == '0')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    char c = text[0];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

int32_t ValueReading::textIntValue(std::string_view text) {
    return readLeadingInteger<int32_t>(text);
}

int64_t ValueReading::textLongLongValue(std::string_view text) {
    return readLeadingInteger<int64_t>(text);
}

double ValueReading::textDoubleValue(std::string_view text) {
    text = skipSpace(text);
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading plus; it is put
    // back at the return.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Take the longest "digits[.digits][e[+-]digits]" prefix.
    size_t i = 0, digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        size_t exponentStart = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        // An exponent counts only when it has digits, so "1.5e" and "1.5e+" both read as 1.5.
        if (j > exponentStart)
            i = j;
    }
    double value = 0.0;
    auto result = std::from_chars(text.data(), text.data() + i, value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value unset here; the exponent's sign tells overflow from underflow.
        auto e = text.substr(0, i).find_first_of("eE");
        size_t firstNonZero = text.find_first_not_of('0');
        bool underflow = e != std::string_view::npos ? (e + 1 < i && text[e + 1] == '-')
                                                     : (firstNonZero >= i || text[firstNonZero] == '.');
        // "1e999" becomes infinity and "1e-999" becomes 0; the sign is applied afterwards, so
        // "-1e999" gives negative infinity.
        value = underflow ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

bool ValueReading::boolValue(const fd::Value& value) {
    switch (value.type()) {
    case fd::Value::value_t::boolean: return value.get<bool>();
    case fd::Value::value_t::number_integer: return value.get<int64_t>() != 0;
    case fd::Value::value_t::number_unsigned: return value.get<uint64_t>() != 0;
    case fd::Value::value_t::number_float: return value.get<double>() != 0.0;
    case fd::Value::value_t::string: return textBoolValue(value.get_ref<const std::string&>());
    default: return false;
    }
}

int64_t ValueReading::longLongValue(const fd::Value& value) {
    switch (value.type()) {
    case fd::Value::value_t::boolean: return value.get<bool>() ? 1 : 0;
    case fd::Value::value_t::number_integer: return value.get<int64_t>();
    case fd::Value::value_t::number_unsigned: return static_cast<int64_t>(value.get<uint64_t>());
    case fd::Value::value_t::number_float: return clampDouble<int64_t>(value.get<double>());
    case fd::Value::value_t::string: return textLongLongValue(value.get_ref<const std::string&>());
    default: return 0;
    }
}

int32_t ValueReading::intValue(const fd::Value& value) {
    switch (value.type()) {
    // Clamped straight to 32 bits: 3e9 gives 2147483647. Going through longLongValue would keep
    // only the low bits, as happens for integers, where 4294967297 gives 1.
    case fd::Value::value_t::number_float: return clampDouble<int32_t>(value.get<double>());
    case fd::Value::value_t::string: return textIntValue(value.get_ref<const std::string&>());
    default: return static_cast<int32_t>(longLongValue(value));  // a wider number keeps its low bits
    }
}

double ValueReading::doubleValue(const fd::Value& value) {
    switch (value.type()) {
    case fd::Value::value_t::boolean: return value.get<bool>() ? 1.0 : 0.0;
    case fd::Value::value_t::number_integer: return static_cast<double>(value.get<int64_t>());
    case fd::Value::value_t::number_unsigned: return static_cast<double>(value.get<uint64_t>());
    case fd::Value::value_t::number_float: return value.get<double>();
    case fd::Value::value_t::string: return textDoubleValue(value.get_ref<const std::string&>());
    default: return 0.0;
    }
}

// Texts are parsed at double precision first and rounded to float once at the end.
float ValueReading::floatValue(const fd::Value& value) {
    return static_cast<float>(doubleValue(value));
}

std::string ValueReading::description(const fd::Value& value) {
    switch (value.type()) {
    case fd::Value::value_t::null: return {};
    case fd::Value::value_t::string: return value.get<std::string>();
    case fd::Value::value_t::boolean: return value.get<bool>() ? "1" : "0";
    case fd::Value::value_t::number_integer: return std::to_string(value.get<int64_t>());
    case fd::Value::value_t::number_unsigned: return std::to_string(value.get<uint64_t>());
    case fd::Value::value_t::number_float: return shortestDouble(value.get<double>());
    default: return fd::toJson(value);
    }
}
