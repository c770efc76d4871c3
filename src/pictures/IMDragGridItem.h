#pragma once

#include "pictures/MyPhoto.h"

#include <any>
#include <memory>
#include <string>

// One entry of a drag grid: the caller's records and the picture.
class IMDragGridItem {
public:
    virtual ~IMDragGridItem() = default;
    std::any userData;
    std::any userSyncData;
    std::shared_ptr<MyPhoto> photo;
};

// Where a grid picture comes from:
// 1 a path on the picture server, 2/3/5/6 a file under Documents, 4 bytes in memory,
// 7 `photo`'s full address; anything else shows nothing.
class IMImageDragGridItem : public IMDragGridItem {
public:
    int imageSource = 0;
    std::string sourceUrl;
    std::string imageData;
};
