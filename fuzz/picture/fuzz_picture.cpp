// Feeds a picture's bytes (PNG or JPEG, as downloaded or received in a chat) to the decoder and
// reads back the corners of what it made.
#include "ui/Image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = ui::Image::fromData(std::vector<uint8_t>(data, data + size));
    if (!image) return 0;
    const int w = image->pixelWidth(), h = image->pixelHeight();
    (void)image->pixel(0, 0);
    (void)image->pixel(w - 1, h - 1);
    (void)image->size();
    return 0;
}
