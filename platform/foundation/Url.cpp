#include "foundation/Url.h"

#include <cctype>

#include "foundation/PercentEscape.h"
#include "foundation/Text.h"

namespace fd {

namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Characters that may appear in an escaped URL text at all.
bool isUrlCharacter(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u <= 0x20 || u >= 0x7F) return false;
  switch (c) {
    case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
      return false;
    default:
      return true;
  }
}

bool validEscapes(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (!isUrlCharacter(s[i])) return false;
    if (s[i] == '%') {
      if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
      i += 2;
    }
  }
  return true;
}

bool isSchemeText(std::string_view s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  if (text.empty() || !validEscapes(text)) return std::nullopt;
  Url url;
  url.text_ = std::string(text);
  std::string_view rest = text;

  size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    std::string_view frag = rest.substr(hash + 1);
    if (frag.find('#') != std::string_view::npos) return std::nullopt;
    url.fragment_ = std::string(frag);
    rest = rest.substr(0, hash);
  }
  size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    url.query_ = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }

  size_t colon = rest.find(':');
  size_t slash = rest.find('/');
  if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash) &&
      isSchemeText(rest.substr(0, colon))) {
    url.scheme_ = std::string(rest.substr(0, colon));
    rest = rest.substr(colon + 1);
  }

  if (rest.substr(0, 2) == "//") {
    rest = rest.substr(2);
    size_t end = rest.find('/');
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);

    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
      std::string_view userinfo = authority.substr(0, at);
      authority = authority.substr(at + 1);
      size_t c = userinfo.find(':');
      url.user_ = std::string(userinfo.substr(0, c));
      if (c != std::string_view::npos) url.password_ = std::string(userinfo.substr(c + 1));
    }
    std::string_view hostPort = authority;
    std::string_view portText;
    bool hasPort = false;
    if (!hostPort.empty() && hostPort[0] == '[') {
      size_t close = hostPort.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      std::string_view after = hostPort.substr(close + 1);
      if (!after.empty()) {
        if (after[0] != ':') return std::nullopt;
        portText = after.substr(1);
        hasPort = true;
      }
      url.host_ = std::string(hostPort.substr(1, close - 1));
    } else {
      size_t c = hostPort.rfind(':');
      if (c != std::string_view::npos) {
        portText = hostPort.substr(c + 1);
        hasPort = true;
        hostPort = hostPort.substr(0, c);
      }
      if (hostPort.find_first_of("[]") != std::string_view::npos) return std::nullopt;
      url.host_ = std::string(hostPort);
    }
    if (hasPort && !portText.empty()) {
      if (portText.size() > 5) return std::nullopt;
      int port = 0;
      for (char c : portText) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        port = port * 10 + (c - '0');
      }
      if (port > 65535) return std::nullopt;
      url.port_ = port;
    }
  }
  url.path_ = std::string(rest);
  return url;
}

std::string Url::path() const { return PercentEscape::decodeLenient(path_); }

std::vector<Url::QueryItem> Url::queryItems() const {
  std::vector<QueryItem> items;
  if (!query_ || query_->empty()) return items;
  std::string_view q = *query_;
  while (true) {
    size_t amp = q.find('&');
    std::string_view pair = q.substr(0, amp);
    QueryItem item;
    size_t eq = pair.find('=');
    item.name = PercentEscape::decodeLenient(pair.substr(0, eq));
    if (eq != std::string_view::npos) item.value = PercentEscape::decodeLenient(pair.substr(eq + 1));
    items.push_back(std::move(item));
    if (amp == std::string_view::npos) break;
    q = q.substr(amp + 1);
  }
  return items;
}

bool Url::operator==(const Url& other) const {
  auto eqFold = [](const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || toLower(*a) == toLower(*b);
  };
  return eqFold(scheme_, other.scheme_) && eqFold(host_, other.host_) && user_ == other.user_ &&
         password_ == other.password_ && port_ == other.port_ && path_ == other.path_ && query_ == other.query_ &&
         fragment_ == other.fragment_;
}

}  // namespace fd
