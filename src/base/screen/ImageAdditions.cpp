/*
 * Creates, fits, clips and re-encodes pictures, mostly by drawing the source into a new bitmap.
 * The zip methods go step by step: they encode at full quality, return that if it is within a byte
 * limit, and otherwise lower the quality, the size or both. Their last step goes through
 * scaleToSize and is returned whatever its byte count. A step that cannot make a bitmap ends in
 * nullptr.
 */
#include "base/screen/ImageAdditions.h"

#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "ui/Path.h"
#include "ui/Screen.h"

#include <cairo.h>

#include <cmath>

namespace {

// The result is decoded from the JPEG bytes, so it shows the compression loss, and it has no
// transparency because JPEG stores none.
std::shared_ptr<ui::Image> decoded(const std::optional<std::vector<uint8_t>>& data) {
    if (!data) return nullptr;
    FD_LOG("zipImage: (%zu)", data->size());
    return ui::Image::fromData(*data);
}

// The box a picture is fitted into before its last encoding: `width` wide and as high as the
// picture would be at that width when it is wider, else as high as it is.
ui::Size fitBox(const ui::Image& image, double width) {
    // With width 440, a picture of 880 x 660 pixels gets a box of 440 x 330. One of 300 x 900 gets
    // 440 x 900, so scaleToSize keeps it at factor 1 and leaves 70 pixels free on either side.
    double w = image.pixelWidth(), h = image.pixelHeight();
    return {width, w > width ? h * width / w : h};
}

}  // namespace

std::shared_ptr<ui::Image> ImageAdditions::imageFromColor(const ui::Color& color) {
    return ui::Image::filled({1, 1}, ui::Screen::main().scale(), color);
}

std::shared_ptr<ui::Image> ImageAdditions::imageFromSourceType(const std::string& name, const std::string& type) {
    std::string path = fd::Bundle::main().pathForResource(name, type);
    if (path.empty()) return nullptr;
    return ui::Image::fromFile(path);
}

std::shared_ptr<ui::Image> ImageAdditions::vertorImageWithNameWithTopWithLeftWithBottomWithRight(
    const std::string& name, double top, double left, double bottom, double right) {
    auto image = ui::Image::named(name);
    return image ? image->resizable({top, left, bottom, right}) : nullptr;
}

std::shared_ptr<ui::Image> ImageAdditions::scaleToSize(const ui::Image& image, ui::Size size) {
    float W = float(image.pixelWidth()), H = float(image.pixelHeight());
    // Both sides are divisors below, so an empty picture has to leave here.
    if (W <= 0 || H <= 0) return nullptr;
    // The smaller ratio makes both sides fit: 800 x 400 into 400 x 300 gives min(0.5, 0.75) = 0.5,
    // so 400 x 200 is drawn at y = 50.
    float factor = std::min(float(size.width) / W, float(size.height) / H);
    ui::ImageContext ctx(size, 1);
    if (!ctx.context()) return nullptr;
    double dw = double(W * factor), dh = double(H * factor);
    double x = std::trunc((size.width - dw) / 2), y = std::trunc((size.height - dh) / 2);
    image.draw(ctx.context(), ui::Rect(x, y, dw, dh));
    return ctx.image();
}

std::shared_ptr<ui::Image> ImageAdditions::scaleWithSize(const ui::Image& image, ui::Size size) {
    return scaleToSize(image, size);
}

std::shared_ptr<ui::Image> ImageAdditions::cutImageWithRadius(const ui::Image& image, int radius) {
    ui::Size s = image.size();
    ui::ImageContext ctx(s, 1);
    if (!ctx.context()) return nullptr;
    cairo_t* cr = ctx.context();
    ui::Path::roundedRect(ui::Rect({0, 0}, s), 2.0 * radius).apply(cr);
    // The clip affects only later drawing, so it has to be set before the picture is drawn.
    cairo_clip(cr);
    image.draw(cr, ui::Rect({0, 0}, s));
    return ctx.image();
}

std::shared_ptr<ui::Image> ImageAdditions::zipImageForShare(const ui::Image& image) {
    auto data = image.jpegData(1.0);
    if (data && data->size() <= 32000) return decoded(data);
    if (!data) return nullptr;
    auto fitted = scaleWithSize(image, fitBox(image, 440));
    return fitted ? decoded(fitted->jpegData(0.6)) : nullptr;
}

std::shared_ptr<ui::Image> ImageAdditions::zipImageGeometric(const ui::Image& image) {
    auto data = image.jpegData(1.0);
    if (!data) return nullptr;
    if (data->size() <= 100000) return decoded(data);
    // Lower quality is tried before scaling, so a picture that gets within the limit this way
    // keeps its pixel size. If this encoding fails, the scaling step still runs.
    data = image.jpegData(0.5);
    if (data && data->size() <= 100000) return decoded(data);
    auto fitted = scaleWithSize(image, fitBox(image, 400));
    return fitted ? decoded(fitted->jpegData(1.0)) : nullptr;
}

std::shared_ptr<ui::Image> ImageAdditions::zipImage(const ui::Image& image, ui::Size size) {
    auto data = image.jpegData(1.0);
    if (!data) return nullptr;
    if (data->size() <= 100000) return decoded(data);
    // Same order as in zipImageGeometric, but the last step fits into the caller's box and encodes
    // at 0.6 again.
    data = image.jpegData(0.6);
    if (data && data->size() <= 100000) return decoded(data);
    auto fitted = scaleToSize(image, size);
    return fitted ? decoded(fitted->jpegData(0.6)) : nullptr;
}

std::shared_ptr<ui::Image> ImageAdditions::zipImage(const ui::Image& image) { return zipImage(image, {400, 300}); }

std::shared_ptr<ui::Image> ImageAdditions::fixOrientation(const std::shared_ptr<ui::Image>& image) {
    if (!image || image->orientation() == ui::ImageOrientation::Up) return image;
    ui::Size s = image->size();  // as shown: sides already swapped for left and right
    // The context takes the picture's own scale, not 1, so turning a picture upright does not cost
    // resolution.
    ui::ImageContext ctx(s, image->scale());
    if (!ctx.context()) return nullptr;
    image->draw(ctx.context(), ui::Rect({0, 0}, s));
    return ctx.image();
}
