#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace fd {

// ICU regular expressions over UTF-8 text (\d, \w, [\u4e00-\u9fa5], \p{Han}, ...).
// Positions in matches are UTF-16 code units, like the phone platform's ranges.
class Regex {
 public:
  enum Option : unsigned { None = 0, CaseInsensitive = 1, DotMatchesLineSeparators = 2, Multiline = 4 };

  struct Match {
    size_t location = 0;  // UTF-16 code units
    size_t length = 0;
    std::string text;
    std::vector<std::optional<std::string>> groups;  // capture groups 1..n; nullopt when a group took no part
  };

  // nullopt for a pattern ICU refuses.
  static std::optional<Regex> compile(std::string_view pattern, unsigned options = None);

  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;
  ~Regex();

  // The whole text matches (the "SELF MATCHES" sense).
  bool matchesWhole(std::string_view text) const;
  bool containsMatch(std::string_view text) const;
  std::optional<Match> firstMatch(std::string_view text) const;
  std::vector<Match> allMatches(std::string_view text) const;
  // ICU replacement syntax: $1 for a group, \$ for a dollar sign.
  std::string replaceAll(std::string_view text, std::string_view replacement) const;

 private:
  explicit Regex(std::unique_ptr<icu::RegexPattern> pattern);
  std::unique_ptr<icu::RegexPattern> pattern_;
};

// Whole-text match; an invalid pattern never matches.
bool regexMatches(std::string_view pattern, std::string_view text);

}  // namespace fd
