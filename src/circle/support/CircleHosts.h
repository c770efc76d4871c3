#pragma once

#include <string>

// Where the circle's pictures come from: the thumbnail and full-size servers of the feed and the
// picture host of my praises and comments (ServiceAddresses' "circle_thumb", "circle_full" and
// "circle_picture"). Each base ends in "/"; a picture's address is the base followed by the
// server's path exactly. Unset, a base is the web API's address and "/".
class CircleHosts {
public:
    static std::string thumbBase();
    static std::string fullBase();
    static std::string pictureBase();

    // base + path; empty (nothing is loaded) for an empty path or one holding "://" or starting "//".
    static std::string join(const std::string& base, const std::string& path);
};
