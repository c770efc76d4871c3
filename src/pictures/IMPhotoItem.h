#pragma once

#include <string>

// One picture handed back by the album picker (or made for an edited picture): the asset id
// and the file's path relative to Documents.
class IMPhotoItem {
public:
    std::string photoId;
    std::string photoUrl;
};
