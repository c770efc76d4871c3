/*
 * Wraps a compiled ICU pattern behind UTF-8 strings. A query converts its text to UTF-16, runs a
 * fresh matcher under the work limit and converts what it found back to UTF-8. ICU errors, a
 * timed-out match among them, surface as no match or as unchanged text, so callers cannot tell
 * them from a real miss.
 */
#include "foundation/Regex.h"

#include <unicode/regex.h>

namespace fd {

namespace {

icu::UnicodeString fromUtf8(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string toUtf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// Needs a matcher whose last find succeeded. Offsets count UTF-16 units, not bytes of the caller's
// text: \d on "é1" gives location 1, though the digit is at byte 2.
Regex::Match makeMatch(icu::RegexMatcher& m) {
  UErrorCode status = U_ZERO_ERROR;
  Regex::Match match;
  int32_t start = m.start(status);
  int32_t end = m.end(status);
  match.location = static_cast<size_t>(start);
  match.length = static_cast<size_t>(end - start);
  match.text = toUtf8(m.group(status));
  for (int32_t g = 1; g <= m.groupCount(); ++g) {
    // A start of -1 marks a group that took no part; the placeholder keeps groups[g - 1] aligned:
    // (a)|(b) on "b" gives nullopt, then "b".
    if (m.start(g, status) < 0) {
      match.groups.emplace_back(std::nullopt);
    } else {
      match.groups.emplace_back(toUtf8(m.group(g, status)));
    }
  }
  return match;
}

}  // namespace

Regex::Regex(std::unique_ptr<icu::RegexPattern> pattern) : pattern_(std::move(pattern)) {}
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
// Defaulted here, where RegexPattern is a complete type, as unique_ptr needs to delete it.
Regex::~Regex() = default;

std::optional<Regex> Regex::compile(std::string_view pattern, unsigned options) {
  uint32_t flags = 0;
  if (options & CaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
  if (options & DotMatchesLineSeparators) flags |= UREGEX_DOTALL;
  if (options & Multiline) flags |= UREGEX_MULTILINE;
  UParseError pe;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(fromUtf8(pattern), flags, pe, status));
  if (U_FAILURE(status) || !p) return std::nullopt;
  return Regex(std::move(p));
}

// The matcher refers to storage without copying it, so the caller must keep storage alive and
// unchanged while matching.
std::unique_ptr<icu::RegexMatcher> Regex::matcher(std::string_view text, icu::UnicodeString& storage) const {
  storage = fromUtf8(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(pattern_->matcher(storage, status));
  if (U_FAILURE(status)) return nullptr;
  m->setTimeLimit(timeLimit_, status);
  return m;
}

bool Regex::matchesWhole(std::string_view text) const {
  icu::UnicodeString in;
  auto m = matcher(text, in);
  if (!m) return false;
  UErrorCode status = U_ZERO_ERROR;
  bool ok = m->matches(status);
  return U_SUCCESS(status) && ok;
}

bool Regex::containsMatch(std::string_view text) const { return firstMatch(text).has_value(); }

std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const {
  icu::UnicodeString in;
  auto m = matcher(text, in);
  if (!m) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  if (!m->find(status) || U_FAILURE(status)) return std::nullopt;
  return makeMatch(*m);
}

// A time-out part-way keeps the matches found before it.
std::vector<Regex::Match> Regex::allMatches(std::string_view text) const {
  std::vector<Match> out;
  icu::UnicodeString in;
  auto m = matcher(text, in);
  if (!m) return out;
  UErrorCode status = U_ZERO_ERROR;
  while (m->find(status) && U_SUCCESS(status)) out.push_back(makeMatch(*m));
  return out;
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
  icu::UnicodeString in;
  auto m = matcher(text, in);
  if (!m) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString out = m->replaceAll(fromUtf8(replacement), status);
  // A failure midway discards the partial result.
  return U_SUCCESS(status) ? toUtf8(out) : std::string(text);
}

// Compiles the pattern on every call; hold a Regex for repeated use.
bool regexMatches(std::string_view pattern, std::string_view text) {
  auto re = Regex::compile(pattern);
  return re && re->matchesWhole(text);
}

}  // namespace fd
