#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
class RegexMatcher;
class UnicodeString;
U_NAMESPACE_END

namespace fd {

// ICU regular expressions over UTF-8 text (\d, \w, [\u4e00-\u9fa5], \p{Han}, ...).
// Positions in matches are UTF-16 code units, like the phone platform's ranges.
// Patterns may come from servers, so every match runs under a work limit: a match that runs
// past it (catastrophic backtracking) counts as no match instead of hanging the thread.
class Regex {
 public:
  enum Option : unsigned { None = 0, CaseInsensitive = 1, DotMatchesLineSeparators = 2, Multiline = 4 };

  struct Match {
    size_t location = 0;  // UTF-16 code units
    size_t length = 0;
    std::string text;
    std::vector<std::optional<std::string>> groups;  // capture groups 1..n; nullopt when a group took no part
  };

  // In ICU work units; the default stops a runaway match after some tenths of a second.
  static constexpr int kDefaultTimeLimit = 2000;

  // nullopt for a pattern ICU refuses.
  static std::optional<Regex> compile(std::string_view pattern, unsigned options = None);

  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;
  ~Regex();

  // 0 removes the limit.
  void setTimeLimit(int limit) { timeLimit_ = limit; }
  int timeLimit() const { return timeLimit_; }

  // The whole text matches (the "SELF MATCHES" sense).
  bool matchesWhole(std::string_view text) const;
  bool containsMatch(std::string_view text) const;
  std::optional<Match> firstMatch(std::string_view text) const;
  std::vector<Match> allMatches(std::string_view text) const;
  // ICU replacement syntax: $1 for a group, \$ for a dollar sign.
  std::string replaceAll(std::string_view text, std::string_view replacement) const;

 private:
  explicit Regex(std::unique_ptr<icu::RegexPattern> pattern);
  std::unique_ptr<icu::RegexMatcher> matcher(std::string_view text, icu::UnicodeString& storage) const;

  std::unique_ptr<icu::RegexPattern> pattern_;
  int timeLimit_ = kDefaultTimeLimit;
};

// Whole-text match; an invalid pattern never matches.
bool regexMatches(std::string_view pattern, std::string_view text);

}  // namespace fd
