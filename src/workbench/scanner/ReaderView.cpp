/*
 * Turns pictures into 8-bit grey frames and reads the codes in them with zbar. A camera picture
 * goes through fromImage to scanFrame, which cuts out the crop, has decode read it, drops texts
 * already reported and passes the rest to the delegate. Frames count only between start and stop,
 * while decode can be called on its own, with neither crop nor cache.
 */
#include "workbench/scanner/ReaderView.h"

#include "photos/ImagePickerController.h"
#include "ui/Image.h"

#include <zbar.h>

#include <algorithm>
#include <cmath>

GreyFrame GreyFrame::fromImage(const ui::Image& image) {
    GreyFrame frame;
    frame.width = image.pixelWidth();
    frame.height = image.pixelHeight();
    // A negative width or height counts as 0 here, and the loops below then do not run.
    frame.pixels.resize(static_cast<size_t>(std::max(0, frame.width)) * std::max(0, frame.height));
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            auto c = image.pixel(x, y);
            // Transparency is laid over white, and a pixel the image cannot give counts as white.
            // Black at alpha 0.5 gives 0 * 0.5 + 0.5 = 0.5, stored as 128.
            double grey = c ? (0.299 * c->r + 0.587 * c->g + 0.114 * c->b) * c->a + (1 - c->a) : 1;
            frame.pixels[static_cast<size_t>(y) * frame.width + x] =
                static_cast<uint8_t>(std::lround(std::clamp(grey, 0.0, 1.0) * 255));
        }
    }
    return frame;
}

ReaderView::ReaderView(const ui::Rect& frame) : ui::View(frame) {}

void ReaderView::start() { running_ = true; }

// The cache outlives a stop, so after a restart a text already read stays unreported until
// flushCache.
void ReaderView::stop() { running_ = false; }

void ReaderView::flushCache() { cache_.clear(); }

std::vector<ReaderSymbol> ReaderView::decode(const GreyFrame& frame) {
    std::vector<ReaderSymbol> symbols;
    // zbar is told the width and height and reads that many bytes, so a shorter buffer must not
    // reach it.
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() < static_cast<size_t>(frame.width) * frame.height)
        return symbols;
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    zbar::zbar_image_t* image = zbar::zbar_image_create();
    zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image, static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height));
    // The null cleanup handler leaves the pixels owned by the frame, which outlives the zbar
    // image.
    zbar::zbar_image_set_data(image, frame.pixels.data(), frame.pixels.size(), nullptr);
    if (zbar::zbar_scan_image(scanner, image) > 0) {
        for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(image); s; s = zbar::zbar_symbol_next(s)) {
            const char* data = zbar::zbar_symbol_get_data(s);
            symbols.push_back({std::string(data ? data : "", zbar::zbar_symbol_get_data_length(s))});
        }
    }
    zbar::zbar_image_destroy(image);
    zbar::zbar_image_scanner_destroy(scanner);
    return symbols;
}

size_t ReaderView::scanFrame(const GreyFrame& frame) {
    if (!running_ || frame.width <= 0 || frame.height <= 0) return 0;
    // The crop back in the view's own orientation: x down the view, y from the right edge.
    const ui::Rect& c = scanCrop;
    // With a 100 by 200 frame and a crop of x 0.25, y 0.1, width 0.5, height 0.6, rows 50 to 150
    // and columns 30 to 90 are kept.
    auto clampTo = [](double v, int limit) { return std::clamp(static_cast<int>(std::lround(v)), 0, limit); };
    int top = clampTo(c.origin.x * frame.height, frame.height);
    int bottom = clampTo((c.origin.x + c.size.width) * frame.height, frame.height);
    int left = clampTo((1 - c.origin.y - c.size.height) * frame.width, frame.width);
    int right = clampTo((1 - c.origin.y) * frame.width, frame.width);
    if (right <= left || bottom <= top) return 0;
    GreyFrame cropped;
    cropped.width = right - left;
    cropped.height = bottom - top;
    cropped.pixels.reserve(static_cast<size_t>(cropped.width) * cropped.height);
    for (int y = top; y < bottom; ++y) {
        auto row = frame.pixels.begin() + static_cast<ptrdiff_t>(y) * frame.width;
        cropped.pixels.insert(cropped.pixels.end(), row + left, row + right);
    }
    std::vector<ReaderSymbol> found;
    for (auto& symbol : decode(cropped)) {
        // Inserting also marks the text as read, so the same text twice in one frame is reported
        // once.
        if (enableCache && !cache_.insert(symbol.data).second) continue;
        found.push_back(std::move(symbol));
    }
    if (found.empty()) return 0;
    // The delegate gets the whole frame, not the crop.
    if (auto delegate = readerDelegate.lock()) delegate->readerViewDidReadSymbols(*this, found, frame);
    return found.size();
}

size_t ReaderView::scanCameraPicture() {
    auto picture = photos::CameraSimulator::nextPicture();
    if (!picture) return 0;
    return scanFrame(GreyFrame::fromImage(*picture));
}
