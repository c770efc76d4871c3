#pragma once

#include "ui/Geometry.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ui {
class Image;
}

// A still 8-bit grey picture, one byte a pixel, rows top to bottom.
struct GreyFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    static GreyFrame fromImage(const ui::Image& image);
};

struct ReaderSymbol {
    std::string data;
};

class ReaderView;

class ReaderViewDelegate {
public:
    virtual ~ReaderViewDelegate() = default;
    virtual void readerViewDidReadSymbols(ReaderView& reader, const std::vector<ReaderSymbol>& symbols,
                                          const GreyFrame& image) = 0;
};

// The code reader's view: libzbar decodes the frames it is shown (there is no live camera: the
// camera stand-in's picture or a test's frame), inside its crop, while it runs.
class ReaderView : public ui::View {
public:
    explicit ReaderView(const ui::Rect& frame);
    std::string typeName() const override { return "ReaderView"; }

    std::weak_ptr<ReaderViewDelegate> readerDelegate;
    bool enableCache = true;   // a text read once is not reported again until flushCache
    bool allowsPinchZoom = true;
    int torchMode = 2;
    // Normalized, in the camera's coordinates: x runs down the view, y from its right edge to its left.
    ui::Rect scanCrop{0, 0, 1, 1};

    void start();
    void stop();
    void flushCache();
    bool isRunning() const { return running_; }

    // Decodes a frame covering the whole view; reports the symbols found in the crop while
    // running. Answers how many were reported.
    size_t scanFrame(const GreyFrame& frame);
    // The camera stand-in's next picture (photos::CameraSimulator), when there is one.
    size_t scanCameraPicture();

    // Decodes every symbol of a frame, no crop.
    static std::vector<ReaderSymbol> decode(const GreyFrame& frame);

private:
    bool running_ = false;
    std::set<std::string> cache_;
};
