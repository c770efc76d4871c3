#pragma once

#include "ui/Image.h"

#include <any>
#include <memory>
#include <string>

// One picture of the browser and the editors: the image, or the address it is loaded from
// while there is none, and one object of the caller's carried untouched.
class MyPhoto {
public:
    std::shared_ptr<ui::Image> photo;
    std::string photoUrl;
    std::any userPhotoData;
};
