#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Text helpers over UTF-8 std::string. Where the app counts characters the way the phone
// platform does (lengths, positions, cutting), the unit is the UTF-16 code unit: a CJK
// character counts 1, an emoji outside the BMP counts 2. Invalid UTF-8 input is read with
// U+FFFD in place of each bad sequence.
namespace fd {

std::u16string toUtf16(std::string_view utf8);
// Unpaired surrogates (e.g. from cutting an emoji in half) become U+FFFD.
std::string fromUtf16(std::u16string_view utf16);

bool isValidUtf8(std::string_view text);
// The text with every invalid sequence replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view text);

size_t utf16Length(std::string_view text);
// Code units [location, location + length) clamped to the text: a location at or past the
// end gives "", a length running past the end stops at the end. Cutting inside a surrogate
// pair leaves U+FFFD for the lone half.
std::string utf16Substring(std::string_view text, size_t location, size_t length = std::u16string::npos);
// The code unit at index, or 0 past the end.
char16_t utf16At(std::string_view text, size_t index);
// The longest start of the text of at most maxUnits UTF-16 units that ends between two
// user-perceived characters (an emoji with its modifiers or joined parts is one).
std::string utf16PrefixOfWholeCharacters(std::string_view text, size_t maxUnits);
// The text in plain ASCII Latin letters (Han characters as pinyin without tones); the text
// unchanged when the transliteration rules are missing. Main thread only.
std::string toLatinAscii(std::string_view text);
// Han characters as pinyin with tone marks, one syllable each, separated by blanks; other
// characters unchanged. Nullopt when the transliteration rules are missing. Any thread.
std::optional<std::string> transliterateMandarinToLatin(std::string_view text);
// The text without its combining marks (tone marks, accents). Any thread.
std::string stripDiacritics(std::string_view text);
// The text without whitespace and newline characters.
std::string removingWhitespace(std::string_view text);

size_t codePointCount(std::string_view text);
std::u32string toCodePoints(std::string_view text);
std::string fromCodePoints(std::u32string_view codePoints);
void appendCodePoint(std::string& out, char32_t cp);

// Whitespace = tab and the Unicode space separators (U+0020, U+00A0, U+3000, ...);
// newlines = U+000A-U+000D, U+0085, U+2028, U+2029.
bool isWhitespace(char32_t cp);
bool isNewline(char32_t cp);
std::string trimWhitespace(std::string_view text);
std::string trimWhitespaceAndNewlines(std::string_view text);
// Removes the given ASCII characters from both ends.
std::string trimCharacters(std::string_view text, std::string_view asciiCharacters);

// Full Unicode case folding; negative, zero or positive like strcmp.
int compareCaseInsensitive(std::string_view a, std::string_view b);
bool equalsCaseInsensitive(std::string_view a, std::string_view b);
// False for an empty part.
bool containsCaseInsensitive(std::string_view whole, std::string_view part);
// Locale-independent case mapping.
std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);

bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);

}  // namespace fd
