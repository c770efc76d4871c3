#pragma once

#include <string>
#include <vector>

// Text helpers of the recruiting web pages, which read commands out of the links they are asked
// to load and compare where a page comes from.
namespace web_link {

std::string lowercased(std::string text);
// As the system splits a text: an empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, const std::string& separator);
// Percent escapes undone; a "%" without two hexadecimal digits stays as it is.
std::string unescaped(const std::string& text);
// True for an http or https address with a host: the only kind a page loads.
bool isWebAddress(const std::string& url);

}  // namespace web_link
