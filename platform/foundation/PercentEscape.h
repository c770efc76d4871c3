#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace fd {

// Percent-escaping with an explicit set of characters left as they are. Only ASCII characters
// can be in a set; every other character is always written as its UTF-8 bytes in %XX form
// (upper-case hex digits).
class PercentEscape {
 public:
  class AllowedSet {
   public:
    AllowedSet() = default;
    // Letters and digits plus the given ASCII characters.
    static AllowedSet alphanumericsPlus(std::string_view extra);
    static AllowedSet of(std::string_view characters);

    bool contains(unsigned char c) const { return c < 128 && bits_.test(c); }
    AllowedSet& add(std::string_view characters);
    AllowedSet& remove(std::string_view characters);
    AllowedSet united(const AllowedSet& other) const;

   private:
    std::bitset<128> bits_;
  };

  // The standard URL component sets (RFC 3986 characters allowed unescaped in that component).
  static const AllowedSet& urlQueryAllowed();     // alnum -._~ !$&'()*+,;= :@ /?
  static const AllowedSet& urlPathAllowed();      // alnum -._~ !$&'()*+,;= :@ /
  static const AllowedSet& urlHostAllowed();      // alnum -._~ !$&'()*+,;= : []
  static const AllowedSet& urlFragmentAllowed();  // alnum -._~ !$&'()*+,;= :@ /?
  static const AllowedSet& urlUserAllowed();      // alnum -._~ !$&'()*+,;=
  static const AllowedSet& urlPasswordAllowed();  // alnum -._~ !$&'()*+,;=
  static const AllowedSet& alphanumerics();       // ASCII letters and digits
  static const AllowedSet& unreserved();          // alnum -._~

  // What the request builder leaves alone in a whole URL text: letters, digits and
  // !$&'()*+,-./:;=?@_~%#[] . '%' stays, so existing escapes (and a stray '%') pass through.
  static const AllowedSet& requestUrlAllowed();
  // Form bodies (application/x-www-form-urlencoded): keys keep letters, digits and -._~[] ;
  // values keep letters, digits and -._~ . Everything else, '%' included, is escaped so that
  // every key and value reads back intact.
  static const AllowedSet& formKeyAllowed();
  static const AllowedSet& formValueAllowed();

  static std::string encode(std::string_view text, const AllowedSet& allowed);
  // Strict: nullopt for a '%' not followed by two hex digits or for bytes that are not UTF-8.
  static std::optional<std::string> decode(std::string_view text);
  // Like decode, but bad escapes stay as written and the bytes are not checked.
  static std::string decodeLenient(std::string_view text);
};

}  // namespace fd
