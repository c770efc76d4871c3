/*
 * Loads a window dump into memory and hands out its pixels as 0xRRGGBB. The read step checks the
 * header, copies the layout values and colour masks, then keeps just the pixel bytes. The rgb step
 * uses that stored layout to locate and reassemble one pixel, so it needs an image that read
 * returned.
 */
#include "XwdImage.h"

#include <fstream>
#include <iterator>

namespace {

uint32_t bigEndian(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Shifts the masked bits down to bit 0: pixel 0x123456 with mask 0xFF00 gives 0x34. A zero mask
// must return early, as the loop would find no set bit to stop at.
uint32_t channel(uint32_t pixel, uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    return (pixel & mask) >> shift;
}

}  // namespace

std::optional<XwdImage> XwdImage::read(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened leaves this empty, so the size check below reports it.
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(file)), {});
    // The header: 25 big-endian 32-bit fields, then the window name.
    if (b.size() < 100) {
        error = "not an xwd file: " + path;
        return std::nullopt;
    }
    auto field = [&](int i) { return bigEndian(b, size_t(i) * 4); };
    uint32_t headerSize = field(0), version = field(1), format = field(2), bitsPerPixel = field(11);
    uint32_t visualClass = field(13), colours = field(19);
    if (version != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || (visualClass != 4 && visualClass != 5)) {
        error = "an xwd picture that is not true-colour ZPixmap: " + path;
        return std::nullopt;
    }
    XwdImage image;
    image.width_ = int(field(4));
    image.height_ = int(field(5));
    image.lsbFirst_ = field(7) == 0;
    image.bytesPerLine_ = int(field(12));
    image.bytesPerPixel_ = int(bitsPerPixel / 8);
    image.masks_[0] = field(14);
    image.masks_[1] = field(15);
    image.masks_[2] = field(16);
    // Pixels start after the header and a colour table of 12 bytes an entry.
    size_t data = size_t(headerSize) + size_t(colours) * 12;
    size_t need = data + size_t(image.bytesPerLine_) * size_t(image.height_);
    if (b.size() < need) {
        error = "a cut-short xwd file: " + path;
        return std::nullopt;
    }
    image.pixels_.assign(b.begin() + long(data), b.begin() + long(need));
    return image;
}

uint32_t XwdImage::rgb(int x, int y) const {
    const uint8_t* p = pixels_.data() + size_t(y) * size_t(bytesPerLine_) + size_t(x) * size_t(bytesPerPixel_);
    uint32_t v = 0;
    // Bytes 11 22 33 become 0x332211 when the low byte comes first, otherwise 0x112233.
    for (int i = 0; i < bytesPerPixel_; ++i)
        v |= uint32_t(p[i]) << (8 * (lsbFirst_ ? i : bytesPerPixel_ - 1 - i));
    return channel(v, masks_[0]) << 16 | channel(v, masks_[1]) << 8 | channel(v, masks_[2]);
}
