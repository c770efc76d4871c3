#pragma once

#include "photos/PhotoAsset.h"
#include "ui/Image.h"

#include <cstdint>
#include <memory>
#include <string>

// One picture of the posting bar: the picture, where it came from and the JPEG bytes written
// to the per-user cache folder under its MD5 name.
class IMUploadableImage {
public:
    enum Source { Unset = 0, Album = 1, Camera = 2, Remote = 3, RestoredAlbum = 4 };

    std::shared_ptr<ui::Image> img;
    std::string imageUrl;
    int64_t tag = 0;
    int32_t pictureSource = Unset;
    std::shared_ptr<photos::Asset> picForAlbumsAlS;
    std::string imgName;
    std::string imageData;
};
