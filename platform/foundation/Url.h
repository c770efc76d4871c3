#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fd {

// A URL reference read by the generic syntax scheme://user:password@host:port/path?query#fragment.
// The text must already be escaped: a space, a quotation mark, angle brackets, braces, '|', '\\',
// '^', '`', control or non-ASCII characters and a '%' not followed by two hex digits make
// parse() refuse it. Relative references ("a/b?c=1") parse too, with no scheme.
class Url {
 public:
  struct QueryItem {
    std::string name;
    std::optional<std::string> value;  // nullopt for a pair without "="
    bool operator==(const QueryItem&) const = default;
  };

  static std::optional<Url> parse(std::string_view text);

  // Components as written (still percent-encoded).
  const std::string& string() const { return text_; }
  const std::optional<std::string>& scheme() const { return scheme_; }
  const std::optional<std::string>& user() const { return user_; }
  const std::optional<std::string>& password() const { return password_; }
  // Host without the brackets of an IPv6 literal; nullopt without an authority.
  const std::optional<std::string>& host() const { return host_; }
  const std::optional<int>& port() const { return port_; }
  const std::string& percentEncodedPath() const { return path_; }
  const std::optional<std::string>& query() const { return query_; }  // "" for a bare "?"
  const std::optional<std::string>& fragment() const { return fragment_; }

  // Percent-decoded path ("" when there is none).
  std::string path() const;
  bool hasNonEmptyQuery() const { return query_ && !query_->empty(); }
  // The query split at '&' and at the first '=' of each pair, percent-decoded ('+' stays '+').
  std::vector<QueryItem> queryItems() const;
  // Scheme and host compared case-insensitively, the rest exactly.
  bool operator==(const Url& other) const;

 private:
  std::string text_;
  std::optional<std::string> scheme_;
  std::optional<std::string> user_;
  std::optional<std::string> password_;
  std::optional<std::string> host_;
  std::optional<int> port_;
  std::string path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

}  // namespace fd
