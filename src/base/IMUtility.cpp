/*
 * Holds the text, number, value and pattern-check helpers, which keep nothing between calls except
 * compiled patterns. Work that depends on characters or positions decodes the UTF-8 to code points
 * or UTF-16 units first, while plain ASCII work runs on the bytes. Numbers are read in two stages:
 * the scanners below decide whether a whole trimmed text is numeric, then the foundation parsers
 * produce the value.
 */
#include "base/IMUtility.h"
#include "foundation/Value.h"

#include "base/ValueReading.h"
#include "foundation/NumberFormat.h"
#include "foundation/Regex.h"
#include "foundation/Text.h"
#include "foundation/TextFormat.h"

#include <cctype>

namespace {

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Returns a view into the caller's characters, so the result must not outlive them.
std::string_view trimAsciiSpace(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Length of a leading "[+-]digits" run, 0 when there are no digits.
size_t scanInteger(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digitsStart = i;
    // The cast has to stay: std::isdigit is undefined for negative values, which bytes of
    // non-ASCII UTF-8 can be as plain char.
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    return i > digitsStart ? i : 0;
}

// Length of a leading "[+-]digits[.digits][e[+-]digits]" run, 0 when there are no digits.
size_t scanDecimal(std::string_view text) {
    // Digits on both sides of the point are counted together, so ".5" and "5." pass while a lone
    // "." gives 0.
    size_t i = 0, digits = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is tried with a second index and taken only when it has digits: "1e5" gives
        // 3, but "1e+" gives 1, so isPureFloat turns it down.
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        size_t expStart = j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
            ++j;
        if (j > expStart)
            i = j;
    }
    return i;
}

double numberAsDouble(const fd::Value& number) {
    return ValueReading::doubleValue(number);
}

}  // namespace

bool IMUtility::stringIsNull(std::string_view text) {
    return text.empty();
}

bool IMUtility::ifInvolveStrOrignString(std::string_view part, std::string_view whole) {
    return fd::containsCaseInsensitive(whole, part);
}

std::string IMUtility::trimSpace(std::string_view text) {
    std::u32string cps = fd::toCodePoints(text);
    size_t begin = 0, end = cps.size();
    // Code points are compared because white space outside ASCII takes several bytes in UTF-8.
    while (begin < end && fd::isWhitespace(cps[begin]))
        ++begin;
    while (end > begin && fd::isWhitespace(cps[end - 1]))
        --end;
    return fd::fromCodePoints(std::u32string_view(cps).substr(begin, end - begin));
}

std::string IMUtility::trimAllSpaceString(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (c != ' ')
            result += c;
    return result;
}

std::string IMUtility::trimLeftSpaceString(std::string_view text) {
    size_t i = text.find_first_not_of(' ');
    // npos means empty or only spaces; passing it to substr would throw std::out_of_range.
    return i == std::string_view::npos ? std::string() : std::string(text.substr(i));
}

std::string IMUtility::trimRightSpaceString(std::string_view text) {
    size_t i = text.find_last_not_of(' ');
    return i == std::string_view::npos ? std::string() : std::string(text.substr(0, i + 1));
}

std::string IMUtility::subStringLength(std::string_view text, size_t n) {
    if (text.empty())
        return {};
    if (n < fd::utf16Length(text))
        return fd::utf16Substring(text, 0, n);
    return std::string(text);
}

std::string IMUtility::subStringWithRangeRange(std::string_view text, size_t location, size_t length) {
    // utf16Substring clamps a range running past the end and gives "" past the end.
    return fd::utf16Substring(text, location, length);
}

std::string IMUtility::reverseString(std::string_view text) {
    std::u32string cps = fd::toCodePoints(text);
    return fd::fromCodePoints(std::u32string(cps.rbegin(), cps.rend()));
}

int IMUtility::convertToInt(std::string_view text) {
    int count = 0;
    // Each byte of a unit is tested by itself: "A" (0x0041) adds 1 and U+4E2D adds 2, but U+4E00
    // adds only 1 because its low byte is zero.
    for (char16_t unit : fd::toUtf16(text))
        count += ((unit & 0xFF) != 0) + ((unit >> 8) != 0);
    return count;
}

std::string IMUtility::convertToString(const fd::Value& value) {
    return ValueReading::description(value);
}

bool IMUtility::convertToBool(const fd::Value& value) {
    return ValueReading::boolValue(value);
}

// Nothing is converted: a text value stays a text, so the result's type still needs checking.
fd::Value IMUtility::convertToNumber(const fd::Value& value) {
    return value;
}

fd::Value IMUtility::convertToNumberDefaultValue(const fd::Value& value, int64_t defaultValue) {
    return value.is_null() ? fd::Value(defaultValue) : value;
}

int32_t IMUtility::getIntegerFromString(std::string_view text) {
    uint32_t value = 0;
    for (char16_t c : fd::toUtf16(text)) {
        uint32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            digit = 48;
        // Unsigned arithmetic wraps, so only the last eight characters decide the result. "1F"
        // gives 31, "1G" gives 16 + 48 = 64, and "FFFFFFFF" becomes -1 after the cast.
        value = value * 16 + digit;
    }
    return static_cast<int32_t>(value);
}

bool IMUtility::isPureInt(std::string_view text) {
    std::string_view t = trimAsciiSpace(text);
    size_t n = scanInteger(t);
    // "42a" fails because the scan stops at 2 of 3 characters; n > 0 keeps out the empty text,
    // where both lengths are 0.
    return n > 0 && n == t.size();
}

bool IMUtility::isPureFloat(std::string_view text) {
    std::string_view t = trimAsciiSpace(text);
    size_t n = scanDecimal(t);
    return n > 0 && n == t.size();
}

fd::Value IMUtility::stringToNumber(std::string_view text) {
    // Integers are tried first because a double holds whole numbers exactly only up to 2^53.
    if (auto i = fd::parseInteger(text))
        return *i;
    if (auto d = fd::parseDecimal(text))
        return *d;
    return nullptr;
}

fd::Value IMUtility::parseStringToNumber(std::string_view text) {
    // The shape is checked before parsing, so "12abc" stays a text whatever stringToNumber would
    // make of its numeric start.
    if (isPureFloat(text) || isPureInt(text)) {
        fd::Value number = stringToNumber(text);
        if (!number.is_null())
            return number;
    }
    return std::string(text);
}

std::string IMUtility::numberToString(const fd::Value& number) {
    // Integers skip the detour over double, which would lose digits above 2^53. Unsigned values
    // have their own path because those above 2^63 - 1 do not fit int64_t.
    if (number.is_number_integer())
        return number.is_number_unsigned() ? std::to_string(number.get<uint64_t>())
                                           : fd::formatInteger(number.get<int64_t>());
    if (!number.is_number() && !number.is_boolean())
        return {};
    return fd::formatDecimal(numberAsDouble(number), 0);
}

std::string IMUtility::numberToStringFractionDigits(const fd::Value& number, int fractionDigits) {
    if (!number.is_number() && !number.is_boolean())
        return {};
    return fd::formatDecimal(numberAsDouble(number), fractionDigits < 0 ? 0 : fractionDigits);
}

std::string IMUtility::changeFloatZeroLength(std::string_view text, int n) {
    const size_t length = fd::utf16Length(text);
    const std::u16string units = fd::toUtf16(text);
    size_t point = units.find(u'.');
    if (point == std::u16string::npos || point == 0)
        return std::string(text) + ".00";
    // The target length is p + n + 1. With n = 2, "3.14159" (p = 1, L = 7) is cut to 4 units,
    // "3.14", and "3.1" (L = 3) gets one zero. Signed values are needed because L - n can fall
    // below zero.
    const int64_t p = static_cast<int64_t>(point), L = static_cast<int64_t>(length);
    if (p < L - n)
        return fd::utf16Substring(text, 0, static_cast<size_t>(p + n + 1));
    int64_t pad = p + n + 1 - L;
    return std::string(text) + std::string(static_cast<size_t>(pad > 0 ? pad : 0), '0');
}

std::string IMUtility::stringForAllFileSize(uint64_t size) {
    constexpr uint64_t kK = 1024, kM = 1024 * 1024, kG = 1024 * 1024 * 1024;
    auto s = static_cast<long long>(size);
    if (size < kK)
        return fd::format("%lld Bytes", s);
    if (size < kM)
        return fd::format("%lld K", static_cast<long long>(size / kK));
    // One decimal digit of the remainder, cut.
    if (size < kG)
        return fd::format("%lld.%lld M", static_cast<long long>(size / kM),
                          static_cast<long long>(size % kM * 10 / kM));
    // The remainder is smaller than the unit, so the extra digit stays within 0 to 9. With no
    // larger unit, 2^41 bytes read "2048.0 G".
    return fd::format("%lld.%lld G", static_cast<long long>(size / kG), static_cast<long long>(size % kG * 10 / kG));
}

bool IMUtility::validateMobile(std::string_view text) {
    // Compiled once, on the first call; a pattern that failed to compile would make the check
    // false for every text.
    static const auto regex = fd::Regex::compile(R"(^1\d{10}$)");
    return regex && regex->matchesWhole(text);
}

bool IMUtility::validateTesselMobile(std::string_view text) {
    // Accepts landlines with optional area code and extension, mobile numbers beginning 13, 14,
    // 15, 17 or 18, 400 and 800 numbers, and 95013 numbers. An eleven-digit number beginning with
    // 16 or 19 passes validateMobile but not this check.
    static const auto regex = fd::Regex::compile(
        R"((^(0\d{2,3})?-?([2-9]\d{6,7})(-\d{1,5})?$)|(^(((\d{3}))|(\d{0}))?(13|14|15|17|18)\d{9}$)|(^(400|800)\d{7}(-\d{1,6})?$)|(^(95013)\d{6,8}$))");
    return regex && regex->matchesWhole(text);
}

bool IMUtility::validateEmail(std::string_view text) {
    // The pattern has no anchors and relies on matchesWhole. The last label needs two to four
    // letters, so ".info" passes and ".museum" does not.
    static const auto regex = fd::Regex::compile(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})");
    return regex && regex->matchesWhole(text);
}
