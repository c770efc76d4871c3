/*
 * Converts, compares, trims and cuts UTF-8 text, using ICU for the Unicode rules. Much of it reads
 * through forEachCodePoint(), which turns bad sequences into U+FFFD, and writes through
 * appendCodePoint(). Functions that cut or index by UTF-16 unit convert the whole text with
 * toUtf16() first, so each call costs time in proportion to the text's length. startsWith(),
 * endsWith() and trimCharacters() compare raw bytes instead. Transliteration uses ICU rule sets
 * that are built on first use and then reused.
 */
#include "foundation/Text.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <map>
#include <memory>

namespace fd {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Calls fn(codePoint, byteOffset, byteLength) for each code point, invalid sequences as U+FFFD.
template <class Fn>
void forEachCodePoint(std::string_view text, Fn fn) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    int32_t start = i;
    UChar32 c;
    // Moves i past the sequence it read, so i - start is the length in bytes. A bad sequence gives
    // a negative c and still moves i forward, which keeps the loop from hanging.
    U8_NEXT(s, i, length, c);
    if (c < 0) c = kReplacement;
    fn(static_cast<char32_t>(c), static_cast<size_t>(start), static_cast<size_t>(i - start));
  }
}

bool isTrimmable(char32_t cp, bool withNewlines) {
  return isWhitespace(cp) || (withNewlines && isNewline(cp));
}

// One pass notes where the first kept character starts and where the last one ends, so blanks in
// the middle survive: " a b " gives begin 1 and end 4, thus "a b". The bytes between are copied as
// they are, bad sequences included.
std::string trimIf(std::string_view text, bool withNewlines) {
  size_t begin = std::string_view::npos;
  size_t end = 0;
  forEachCodePoint(text, [&](char32_t cp, size_t off, size_t len) {
    if (isTrimmable(cp, withNewlines)) return;
    if (begin == std::string_view::npos) begin = off;
    end = off + len;
  });
  if (begin == std::string_view::npos) return {};
  return std::string(text.substr(begin, end - begin));
}

std::u16string caseFold(std::string_view text) {
  std::u16string in = toUtf16(text);
  if (in.empty()) return in;
  UErrorCode status = U_ZERO_ERROR;
  // The first call has no buffer and only measures, because folding can change the length ("ß"
  // becomes "ss"). It reports a buffer overflow, so status must be reset before the second call,
  // which would otherwise do nothing.
  int32_t n = u_strFoldCase(nullptr, 0, in.data(), static_cast<int32_t>(in.size()), U_FOLD_CASE_DEFAULT, &status);
  std::u16string out(static_cast<size_t>(n), u'\0');
  status = U_ZERO_ERROR;
  u_strFoldCase(out.data(), n, in.data(), static_cast<int32_t>(in.size()), U_FOLD_CASE_DEFAULT, &status);
  // If folding fails, the text is compared unfolded.
  return U_SUCCESS(status) ? out : in;
}

// Measures, then fills, as caseFold() does; fn is u_strToUpper or u_strToLower. On failure the
// text comes back unchanged.
template <class Fn>
std::string mapCase(std::string_view text, Fn fn) {
  std::u16string in = toUtf16(text);
  if (in.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = fn(nullptr, 0, in.data(), static_cast<int32_t>(in.size()), "", &status);
  std::u16string out(static_cast<size_t>(n), u'\0');
  status = U_ZERO_ERROR;
  fn(out.data(), n, in.data(), static_cast<int32_t>(in.size()), "", &status);
  return U_SUCCESS(status) ? fromUtf16(out) : std::string(text);
}

}  // namespace

std::u16string toUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: up to three bytes make one unit, and four bytes make two.
  out.reserve(utf8.size());
  forEachCodePoint(utf8, [&](char32_t cp, size_t, size_t) {
    if (cp <= 0xFFFF) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      // Beyond U+FFFF a character takes a surrogate pair: U+1F600 becomes D83D DE00.
      out.push_back(static_cast<char16_t>(U16_LEAD(cp)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(cp)));
    }
  });
  return out;
}

std::string fromUtf16(std::u16string_view utf16) {
  std::string out;
  // The upper bound: a single unit needs at most three bytes, and a pair needs four for its two
  // units.
  out.reserve(utf16.size() * 3);
  size_t i = 0;
  while (i < utf16.size()) {
    char32_t c = utf16[i++];
    // The bounds check comes before the look at the second half, so a lead surrogate at the very
    // end falls through to the replacement below.
    if (U16_IS_LEAD(c) && i < utf16.size() && U16_IS_TRAIL(utf16[i])) {
      c = U16_GET_SUPPLEMENTARY(c, utf16[i]);
      ++i;
    } else if (U16_IS_SURROGATE(c)) {
      c = kReplacement;
    }
    appendCodePoint(out, c);
  }
  return out;
}

// Decodes by itself instead of through forEachCodePoint(), where a U+FFFD really present in the
// text would look the same as a bad sequence.
bool isValidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::string sanitizeUtf8(std::string_view text) {
  if (isValidUtf8(text)) return std::string(text);
  std::string out;
  forEachCodePoint(text, [&](char32_t cp, size_t, size_t) { appendCodePoint(out, cp); });
  return out;
}

size_t utf16Length(std::string_view text) {
  size_t n = 0;
  forEachCodePoint(text, [&](char32_t cp, size_t, size_t) { n += cp > 0xFFFF ? 2 : 1; });
  return n;
}

std::string utf16Substring(std::string_view text, size_t location, size_t length) {
  std::u16string units = toUtf16(text);
  // substr() throws for a start past the end, so that is ruled out first; it clamps the length
  // itself.
  if (location >= units.size()) return {};
  return fromUtf16(std::u16string_view(units).substr(location, length));
}

char16_t utf16At(std::string_view text, size_t index) {
  // Converts the whole text on each call; to walk many positions, call toUtf16() once and index
  // the result.
  std::u16string units = toUtf16(text);
  return index < units.size() ? units[index] : u'\0';
}

size_t codePointCount(std::string_view text) {
  size_t n = 0;
  forEachCodePoint(text, [&](char32_t, size_t, size_t) { ++n; });
  return n;
}

std::u32string toCodePoints(std::string_view text) {
  std::u32string out;
  forEachCodePoint(text, [&](char32_t cp, size_t, size_t) { out.push_back(cp); });
  return out;
}

std::string fromCodePoints(std::u32string_view codePoints) {
  std::string out;
  for (char32_t cp : codePoints) appendCodePoint(out, cp);
  return out;
}

void appendCodePoint(std::string& out, char32_t cp) {
  // Surrogates and values above U+10FFFF have no UTF-8 form, so they are replaced before encoding.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // The top four bits go in the first byte and six in each of the next two: U+20AC becomes E2 82
    // AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool isWhitespace(char32_t cp) {
  // Unicode classes tab as a control character, not a space separator, so it needs its own test.
  return cp == U'\t' || u_charType(static_cast<UChar32>(cp)) == U_SPACE_SEPARATOR;
}

bool isNewline(char32_t cp) {
  return (cp >= 0x0A && cp <= 0x0D) || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
}

std::string trimWhitespace(std::string_view text) { return trimIf(text, false); }

std::string trimWhitespaceAndNewlines(std::string_view text) { return trimIf(text, true); }

std::string trimCharacters(std::string_view text, std::string_view asciiCharacters) {
  // Searching by byte works because ASCII bytes do not occur inside a multi-byte UTF-8 character.
  // A non-ASCII character in the set would match byte by byte and could cut others apart.
  size_t begin = text.find_first_not_of(asciiCharacters);
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(asciiCharacters);
  return std::string(text.substr(begin, end - begin + 1));
}

int compareCaseInsensitive(std::string_view a, std::string_view b) {
  std::u16string fa = caseFold(a);
  std::u16string fb = caseFold(b);
  // Orders by UTF-16 unit value, not by the alphabet of any language.
  int c = fa.compare(fb);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool equalsCaseInsensitive(std::string_view a, std::string_view b) { return compareCaseInsensitive(a, b) == 0; }

bool containsCaseInsensitive(std::string_view whole, std::string_view part) {
  // find() would report an empty part as found at position 0.
  if (part.empty()) return false;
  // Both sides are folded, so "STRASSE" is found in "straße".
  return caseFold(whole).find(caseFold(part)) != std::u16string::npos;
}

std::string toUpper(std::string_view text) { return mapCase(text, u_strToUpper); }

std::string toLower(std::string_view text) { return mapCase(text, u_strToLower); }

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view text, std::string_view suffix) {
  // The size check must come first, or the unsigned subtraction would wrap around.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string utf16PrefixOfWholeCharacters(std::string_view text, size_t maxUnits) {
  const std::u16string units = toUtf16(text);
  // A text that fits still goes through the conversion, so its bad sequences come back as U+FFFD.
  if (units.size() <= maxUnits) return fromUtf16(units);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  size_t end = 0;
  if (U_SUCCESS(status) && characters) {
    // Refers to the memory of `units` without copying it, so `units` must stay unchanged while
    // `whole` is in use.
    const icu::UnicodeString whole(false, units.data(), static_cast<int32_t>(units.size()));
    characters->setText(whole);
    // The last character boundary at or before the limit.
    const int32_t boundary = characters->preceding(static_cast<int32_t>(maxUnits) + 1);
    // preceding() looks strictly before its argument, hence the + 1 above. For "ab" and a
    // four-unit emoji with skin tone, the boundaries are 0, 2 and 6; a limit of 4 asks for the one
    // before 5 and gets 2, leaving "ab".
    end = boundary == icu::BreakIterator::DONE ? 0 : static_cast<size_t>(boundary);
  } else {
    // Without the break rules, at least keep surrogate pairs whole.
    end = maxUnits;
    // A trail surrogate just after the cut means its lead would be left alone, so the cut moves
    // back by one.
    if (end > 0 && end < units.size() && U16_IS_TRAIL(units[end])) --end;
  }
  return fromUtf16(std::u16string_view(units).substr(0, end));
}

std::string toLatinAscii(std::string_view text) {
  // Built once, on the first call. A failure is kept too, and later calls then return the text
  // without transliterating it.
  static std::unique_ptr<icu::Transliterator> transliterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  if (transliterator) transliterator->transliterate(unicode);
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

namespace {

// Transliterators are not safe to share between threads: each thread makes its own.
icu::Transliterator* threadTransliterator(const char* id) {
  // Keyed by rule id. A rule set that cannot be built is stored as null, so it is not tried again
  // on this thread.
  thread_local std::map<std::string, std::unique_ptr<icu::Transliterator>> made;
  auto found = made.find(id);
  if (found != made.end()) return found->second.get();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> one(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
  if (U_FAILURE(status)) one.reset();
  // The map keeps ownership; the pointer is good until the thread ends and must not be handed to
  // another one.
  return made.emplace(id, std::move(one)).first->second.get();
}

std::optional<std::string> transliterate(const char* id, std::string_view text) {
  icu::Transliterator* transliterator = threadTransliterator(id);
  if (!transliterator) return std::nullopt;
  icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  transliterator->transliterate(unicode);
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

}  // namespace

std::optional<std::string> transliterateMandarinToLatin(std::string_view text) {
  return transliterate("Han-Latin", text);
}

std::string stripDiacritics(std::string_view text) {
  // NFD splits "é" into "e" and a combining accent, the middle rule drops the accent, and NFC
  // joins what still belongs together. This turns "nǐ hǎo" into "ni hao". Without the rules the
  // text is returned as it came.
  return transliterate("NFD; [:Nonspacing Mark:] Remove; NFC", text).value_or(std::string(text));
}

std::string removingWhitespace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  forEachCodePoint(text, [&](char32_t cp, size_t, size_t) {
    if (!isWhitespace(cp) && !isNewline(cp)) appendCodePoint(out, cp);
  });
  return out;
}

}  // namespace fd
