#pragma once

#include <any>
#include <string>

// One picture to upload.
struct UpLoadImageDataMode {
    std::string imageData;  // JPEG bytes
    std::string uploadUrl;  // the picture server
    std::string subPath;    // storage path: sent as "Pic-Path", and put before the reply's name
    std::any customData;    // handed back with the result
};
