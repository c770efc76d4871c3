#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace ui {

class DrawnState;

enum class ImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

// A bitmap (premultiplied ARGB, cairo image surface) with a scale (pixels per point), an
// orientation and optional cap insets for stretching. Images are immutable once made.
class Image {
public:
    // The named image from the resources folder: "name@2x.png" (scale 2), "name.png",
    // "name.jpg", or the name as given when it carries its extension. A missing image is
    // logged and comes back as a placeholder (isPlaceholder(), zero size, drawn as a neutral
    // grey area); an empty name gives nullptr.
    static std::shared_ptr<Image> named(const std::string& name);
    // named() for a name that came in data (a reply, a stored record), not from the code: a
    // miss is neither recorded in missedNames() nor cached.
    static std::shared_ptr<Image> namedInData(const std::string& name);
    // Every name named() was asked for and the resources lacked, in the order they were first
    // missed; a name missed again after clearCache() is added again.
    static const std::vector<std::string>& missedNames();
    // Reads a PNG or JPEG file; nullptr when it is missing or unreadable.
    static std::shared_ptr<Image> fromFile(const std::string& path, double scale = 1);
    // Decodes PNG or JPEG bytes; nullptr when they are neither.
    static std::shared_ptr<Image> fromData(const std::vector<uint8_t>& data, double scale = 1);
    // Takes a reference to an ARGB32 image surface.
    static std::shared_ptr<Image> fromSurface(cairo_surface_t* surface, double scale = 1,
                                              ImageOrientation orientation = ImageOrientation::Up);
    // A plain image of `size` points filled with `color`.
    static std::shared_ptr<Image> filled(Size size, double scale, const Color& color);
    static std::shared_ptr<Image> placeholder(const std::string& name);
    // Forgets the cache of named images (tests that change the resources use it).
    static void clearCache();

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Size in points as shown (left and right orientations swap width and height).
    Size size() const;
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    ImageOrientation orientation() const { return orientation_; }
    const std::string& name() const { return name_; }
    bool isPlaceholder() const { return placeholder_; }
    EdgeInsets capInsets() const { return capInsets_; }

    // The same pixels, stretched in the middle between the caps when drawn larger.
    std::shared_ptr<Image> resizable(const EdgeInsets& capInsets) const;
    std::shared_ptr<Image> withOrientation(ImageOrientation o) const;

    // The pixels; a named PNG is decoded here, at its first use, not when it is looked up.
    cairo_surface_t* surface() const;
    // Colour of a stored pixel (unpremultiplied); none outside the bitmap.
    std::optional<Color> pixel(int x, int y) const;

    std::vector<uint8_t> pngData() const;
    // JPEG at quality 0..1; none when the image has no pixels.
    std::optional<std::vector<uint8_t>> jpegData(double quality) const;

    // Draws the image into `rect` (points) of a cairo context, honouring cap insets and
    // orientation; a placeholder fills the rect with neutral grey.
    void draw(cairo_t* cr, const Rect& rect, double alpha = 1) const;
    // What draw() draws from: images that share their pixels, scale, orientation and caps draw
    // alike, so an image made again from the same pixels draws nothing new.
    void addDrawnState(DrawnState& s) const;

private:
    struct Pixels;
    Image(cairo_surface_t* surface, double scale, ImageOrientation orientation);
    Image(std::shared_ptr<Pixels> pixels, double scale, ImageOrientation orientation);
    static std::shared_ptr<Image> lookUp(const std::string& name, bool recordMiss);
    static std::shared_ptr<Image> fromResourceFile(const std::string& path, double scale);
    std::shared_ptr<Pixels> pixels_;  // shared by the images made from this one
    double scale_ = 1;
    ImageOrientation orientation_ = ImageOrientation::Up;
    EdgeInsets capInsets_;
    std::string name_;
    bool placeholder_ = false;
};

// A bitmap to draw into (points x scale pixels), then turned into an Image.
class ImageContext {
public:
    ImageContext(Size size, double scale = 1, bool opaque = false);
    ~ImageContext();
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

    // Drawing context in points (already scaled); nullptr when the size is empty.
    cairo_t* context() const { return cr_; }
    // An image of what was drawn so far; nullptr for an empty context.
    std::shared_ptr<Image> image() const;

private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    double scale_ = 1;
};

}  // namespace ui
