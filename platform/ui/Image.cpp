/*
 * Loads, draws and encodes bitmap images on top of cairo, libpng and libjpeg. Bytes from memory or
 * a file become a pixel holder that several Image objects may share, so a variant with other
 * insets or another orientation needs no new bitmap. Resource PNGs stay encoded in that holder
 * until surface() is first called, while their size is known from the header at once. Lookups by
 * name go through a static cache that has no lock, so they must not run on two threads at a time.
 * ImageContext supplies a surface to draw on and hands out snapshots of it as images.
 */
#include "ui/Image.h"

#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "ui/DrawnState.h"

#include <cairo.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace ui {

namespace {

// A read cursor over bytes it does not own: the vector must outlive the reader and stay unchanged
// while cairo pulls from it.
struct PngReader {
    const std::vector<uint8_t>* data;
    size_t pos = 0;
};

// Cairo's read callback has to deliver exactly `length` bytes or fail. Data that ends early
// therefore gives a surface with an error status, which callers must test for, not a null pointer.
cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    if (r->pos + length > r->data->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data->data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

// Used only when encodePng() declines or fails; `closure` is the output vector, and bytes are
// appended after whatever it already holds.
cairo_status_t writePng(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// PNG of a colour surface, written with libpng directly: cairo's own writer lets libpng try
// every row filter at zlib's default level, which made a screenshot cost tens of milliseconds.
// One filter at the fastest level gives the same pixels. Colours are unpremultiplied as cairo does.
bool encodePng(cairo_surface_t* surface, std::vector<uint8_t>& out) {
    // The loop below reads each pixel as a 32-bit word with 8 bits a channel, which holds for
    // these two formats only. For others the caller falls back to cairo's own writer.
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    const bool alpha = format == CAIRO_FORMAT_ARGB32;
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* base = cairo_image_surface_get_data(surface);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // One test covers both failures, since info is also null when png is; the destroy call accepts
    // a null png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Allocated before setjmp, so a jump back from libpng does not leave the scope of the vector
    // and its memory is freed on return.
    std::vector<uint8_t> row(size_t(w) * (alpha ? 4 : 3));
    // libpng reports an error by jumping back here with a nonzero result. Bytes already written
    // stay in `out`, so the caller has to clear it before trying anything else.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The Sub filter stores the difference from the pixel to the left, so it needs no earlier row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        // Rows are `stride` bytes apart, which may be more than four times the width, so each
        // row's address is computed afresh.
        const auto* src = reinterpret_cast<const uint32_t*>(base + size_t(y) * stride);
        uint8_t* dst = row.data();
        for (int x = 0; x < w; ++x) {
            const uint32_t v = src[x];
            // In RGB24 the top byte of the word is undefined, so it is not read as alpha.
            const uint32_t a = alpha ? v >> 24 : 255;
            uint32_t r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
            if (a == 0) {
                r = g = b = 0;
            } else if (a != 255) {
                // Undoes the premultiplication; adding a / 2 rounds to nearest instead of down. A
                // stored 64 at alpha 128 gives (16320 + 64) / 128 = 128, where plain division
                // would give 127.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            *dst++ = uint8_t(r);
            *dst++ = uint8_t(g);
            *dst++ = uint8_t(b);
            if (alpha) *dst++ = uint8_t(a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Pictures larger than 8192 x 8192 are refused: a file of a few hundred bytes may claim a
// picture of gigabytes.
constexpr uint64_t kMaxDecodedPixels = uint64_t(1) << 26;

// Assembled byte by byte, so neither alignment nor the host's byte order matters: 00 00 01 02
// gives 258. The casts come before the shifts because a promoted byte is a signed int, which a
// shift by 24 could overflow.
uint32_t readBigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// `mgr` must stay the first member: libjpeg hands back a pointer to it, and jpegFail() casts that
// to the whole struct to reach `jump`.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default ends the process. The jump
// lands at the setjmp of the function that owns this JpegError, which must still be running.
void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
// Replaces the default handler, which prints messages to stderr.
void jpegSilent(j_common_ptr) {}

// Everything that must be released when libjpeg gives up lives outside the jump: the rows
// are the surface's own, and the surface is reached through `out`.
bool readJpeg(jpeg_decompress_struct& info, cairo_surface_t* volatile& out) {
    // TRUE makes a stream that holds only tables, and no picture, an error.
    jpeg_read_header(&info, TRUE);
    // Tested on the header's numbers before the surface is allocated. The product is taken in 64
    // bits because two 32-bit sides can overflow 32.
    if (uint64_t(info.image_width) * info.image_height > kMaxDecodedPixels) return false;
    // The decoder writes the surface's own layout (a native-endian 0xAARRGGBB word, alpha
    // opaque), straight into its rows.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    info.out_color_space = JCS_EXT_BGRA;
#else
    info.out_color_space = JCS_EXT_ARGB;
#endif
    // The output colour space has to be set between reading the header, which fills in a default,
    // and this call, which fixes the output size and component count.
    jpeg_start_decompress(&info);
    const int w = int(info.output_width), h = int(info.output_height);
    // A picture beyond what a surface can hold (cairo's limit is 32,767 pixels a side) fails.
    out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // A failed surface is still left in `out`; decodeJpeg() destroys it.
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) return false;
    unsigned char* base = cairo_image_surface_get_data(out);
    const int stride = cairo_image_surface_get_stride(out);
    // Four bytes a pixel is what makes a decoded row fit a surface row, so any other count must
    // stop here, before the first write.
    if (!base || info.output_components != 4) return false;
    // jpeg_read_scanlines advances output_scanline itself, so the row address moves on without a
    // counter here.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = base + size_t(info.output_scanline) * size_t(stride);
        if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    }
    // The rows were written without cairo's knowledge; this makes it drop anything it derived from
    // the old contents.
    cairo_surface_mark_dirty(out);
    jpeg_finish_decompress(&info);
    return true;
}

// Returns a surface the caller owns, or null. An error at any stage, even in finishing after the
// last row, discards the partly or fully filled surface.
cairo_surface_t* decodeJpeg(const std::vector<uint8_t>& data) {
    jpeg_decompress_struct info{};  // zeroed, so destroying it is harmless before it is created
    JpegError err;
    // jpeg_std_error fills in every handler, so the two replacements must come after it.
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.output_message = jpegSilent;
    // Both variables change between setjmp and a possible longjmp. Without volatile their values
    // after the jump would be indeterminate, and the surface could leak or be returned half
    // filled.
    cairo_surface_t* volatile surface = nullptr;
    volatile bool ok = false;
    // The normal path and the error jump both go on to the destroy call below. `ok` is set only
    // once readJpeg() has returned, so after a jump it is still false.
    if (setjmp(err.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, data.data(), (unsigned long)data.size());
        ok = readJpeg(info, surface);
    }
    jpeg_destroy_decompress(&info);
    if (ok) return surface;
    if (surface) cairo_surface_destroy(surface);
    return nullptr;
}

// Keyed by the name exactly as asked for, so "a" and "a.png" are separate entries even if they
// find the same file.
std::map<std::string, std::shared_ptr<Image>>& namedCache() {
    static std::map<std::string, std::shared_ptr<Image>> cache;
    return cache;
}

// Names in the order they were missed. clearCache() does not empty it, so a name missed again
// after that is listed twice.
std::vector<std::string>& missed() {
    static std::vector<std::string> names;
    return names;
}

// A file that cannot be opened gives an empty vector, just as an empty file does; callers treat
// both as no image.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// A bitmap, or a PNG file's bytes and header size until the pixels are first asked for.
struct Image::Pixels {
    // Makes the decode happen once even if several threads ask for the pixels together; the later
    // ones wait for the first.
    std::once_flag once;
    // Holds one reference, released in the destructor. It stays null for a pending PNG until get()
    // has run.
    cairo_surface_t* surface = nullptr;
    std::vector<uint8_t> png;  // emptied once decoded
    // Set at construction and not changed by decoding; get() makes sure that the surface agrees
    // with them.
    int width = 0, height = 0;
    std::string path;
    // What a frame's drawn state compares: the surface of an image made from pixels, so that
    // images made again from the same surface draw alike; this holder for a pending PNG.
    const void* identity = nullptr;

    // Takes over the caller's reference. `png` stays empty, which tells get() that there is
    // nothing to decode.
    explicit Pixels(cairo_surface_t* s) : surface(s), identity(s) {
        if (s) width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
    }
    // The identity is the holder's address and not the surface's, so it stays the same when the
    // picture is decoded later.
    Pixels(std::vector<uint8_t> bytes, int w, int h, std::string from)
        : png(std::move(bytes)), width(w), height(h), path(std::move(from)), identity(this) {}
    ~Pixels() {
        if (surface) cairo_surface_destroy(surface);
    }
    // The surface returned still belongs to this holder; callers must not destroy it.
    cairo_surface_t* get() {
        std::call_once(once, [this] {
            if (png.empty()) return;
            PngReader r{&png};
            // The reader points into `png`, so the bytes may be released only after this call has
            // returned.
            cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPng, &r);
            // Cairo returns an error surface, not null, on failure, and that too may be passed to
            // cairo_surface_destroy.
            if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(s) != width ||
                cairo_image_surface_get_height(s) != height) {
                // The header promised a size the layout already used: keep it, transparent.
                FD_LOG("image %s could not be decoded", path.c_str());
                cairo_surface_destroy(s);
                s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            }
            surface = s;
            // Swapping with a temporary gives the memory back; clear() would keep the capacity.
            std::vector<uint8_t>().swap(png);
        });
        return surface;
    }
};

// Takes over one reference to the surface, so a caller that wants to keep its own must add one
// first, as fromSurface() does.
Image::Image(cairo_surface_t* surface, double scale, ImageOrientation orientation)
    : Image(std::make_shared<Pixels>(surface), scale, orientation) {}

// size() divides by the scale, so zero and negative values are replaced by 1.
Image::Image(std::shared_ptr<Pixels> pixels, double scale, ImageOrientation orientation)
    : pixels_(std::move(pixels)), scale_(scale > 0 ? scale : 1), orientation_(orientation) {}

Image::~Image() = default;

// The first call may decode a whole PNG; code that needs only the dimensions should use
// pixelWidth() and pixelHeight().
cairo_surface_t* Image::surface() const { return pixels_->get(); }

// The caller keeps its own reference and must still release it. The bitmap is shared, not copied,
// so drawing on the surface later also changes the image.
std::shared_ptr<Image> Image::fromSurface(cairo_surface_t* surface, double scale, ImageOrientation orientation) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    return std::shared_ptr<Image>(new Image(cairo_surface_reference(surface), scale, orientation));
}

// Decodes at once and picks the decoder by the leading bytes, not by a file name. Unknown, damaged
// or oversized data gives null.
std::shared_ptr<Image> Image::fromData(const std::vector<uint8_t>& data, double scale) {
    static const uint8_t pngMagic[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    cairo_surface_t* s = nullptr;
    if (data.size() >= 8 && std::memcmp(data.data(), pngMagic, 8) == 0) {
        // The header chunk comes first: its width and height, big-endian, at 16 and 20.
        if (data.size() < 24 || uint64_t(readBigEndian(&data[16])) * readBigEndian(&data[20]) > kMaxDecodedPixels)
            return nullptr;
        PngReader r{&data};
        s = cairo_image_surface_create_from_png_stream(readPng, &r);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return nullptr;
        }
    } else if (data.size() >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) {
        s = decodeJpeg(data);
        if (!s) return nullptr;
    } else {
        return nullptr;
    }
    return std::shared_ptr<Image>(new Image(s, scale, ImageOrientation::Up));
}

std::shared_ptr<Image> Image::fromFile(const std::string& path, double scale) {
    auto data = readFile(path);
    if (data.empty()) return nullptr;
    return fromData(data, scale);
}

namespace {

// Whether a PNG's chunks follow one another whole up to its end chunk (a file cut short, after
// its header or later, does not), without decoding anything.
bool pngChunksWhole(const std::vector<uint8_t>& data) {
    // Starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the payload
    // and a 4-byte checksum, hence the 12. The caller guarantees at least 24 bytes, so the
    // unsigned subtraction below cannot wrap.
    size_t at = 8;
    while (data.size() - at >= 12) {
        const uint64_t length = readBigEndian(&data[at]);
        // Compared by subtraction, so a huge claimed length cannot overflow. It also keeps `at`
        // within the data after the step below: the header chunk, of length 13, moves it from 8 to
        // 33.
        if (length > data.size() - at - 12) return false;
        if (std::memcmp(&data[at + 4], "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return false;
}

}  // namespace

// A resource PNG is decoded when its pixels are first used (most are drawn later or never,
// such as a tab's selected picture); its header gives the size before that. One whose chunks do
// not run whole to its end is no picture.
std::shared_ptr<Image> Image::fromResourceFile(const std::string& path, double scale) {
    auto data = readFile(path);
    // Besides the signature this fixes the first chunk's length, 13, and type, so the width and
    // height are known to lie at 16 and 20.
    static const uint8_t pngHeader[16] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // JPEGs, empty files and anything else without this exact start are decoded or refused at
    // once.
    if (data.size() < 24 || std::memcmp(data.data(), pngHeader, sizeof pngHeader) != 0) return fromData(data, scale);
    if (!pngChunksWhole(data)) {
        FD_LOG("image %s is cut short", path.c_str());
        return nullptr;
    }
    const uint32_t w = readBigEndian(&data[16]), h = readBigEndian(&data[20]);
    // Sizes a surface cannot hold go through the decoder now, which refuses them.
    if (w == 0 || h == 0 || w > 32767 || h > 32767 || uint64_t(w) * h > kMaxDecodedPixels) return fromData(data, scale);
    // The size checks above make the casts to int lossless. The path is kept only for the message
    // logged if the later decode fails.
    return std::shared_ptr<Image>(
        new Image(std::make_shared<Pixels>(std::move(data), int(w), int(h), path), scale, ImageOrientation::Up));
}

// Stands in for a missing picture so that callers of named() need no null test for it. The bitmap
// has no pixels, so its size is zero, and draw() goes by the flag instead.
std::shared_ptr<Image> Image::placeholder(const std::string& name) {
    auto img = std::shared_ptr<Image>(new Image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0), 1,
                                                ImageOrientation::Up));
    img->placeholder_ = true;
    img->name_ = name;
    return img;
}

std::shared_ptr<Image> Image::named(const std::string& name) { return lookUp(name, true); }

// A miss here leaves no trace in missedNames() or in the cache.
std::shared_ptr<Image> Image::namedInData(const std::string& name) { return lookUp(name, false); }

// Returns null only for an empty name; any other failure gives a placeholder.
std::shared_ptr<Image> Image::lookUp(const std::string& name, bool recordMiss) {
    if (name.empty()) return nullptr;
    auto& cache = namedCache();
    // Recorded misses are cached as placeholders too, so a file added later is not found until
    // clearCache() is called.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto& bundle = fd::Bundle::main();
    std::shared_ptr<Image> img;
    std::string path;
    // "name.png" also finds "name@2x.png", as the platform's named pictures do.
    const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    if (!(path = bundle.pathForResource(name + "@2x", "png")).empty()) img = fromResourceFile(path, 2);
    else if (png && !(path = bundle.pathForResource(name.substr(0, name.size() - 4) + "@2x", "png")).empty())
        img = fromResourceFile(path, 2);
    else if (!(path = bundle.pathForResource(name, "png")).empty()) img = fromResourceFile(path, 1);
    else if (!(path = bundle.pathForResource(name, "jpg")).empty()) img = fromResourceFile(path, 1);
    else if (!(path = bundle.pathForResource(name, "")).empty()) img = fromResourceFile(path, 1);
    // Reached both when no path was found and when the file found could not be loaded.
    if (!img) {
        FD_LOG("image \"%s\" not found", name.c_str());
        // Returns before the cache is written; otherwise a later named() call would hit the
        // placeholder and the miss would go unrecorded.
        if (!recordMiss) return placeholder(name);
        missed().push_back(name);
        img = placeholder(name);
    }
    img->name_ = name;
    cache[name] = img;
    return img;
}

// Images already handed out live on through their shared pointers; the next lookup of the same
// name loads a new object.
void Image::clearCache() { namedCache().clear(); }

const std::vector<std::string>& Image::missedNames() { return missed(); }

// Null when the size rounds to no pixels.
std::shared_ptr<Image> Image::filled(Size size, double scale, const Color& color) {
    ImageContext ctx(size, scale, false);
    if (!ctx.context()) return nullptr;
    cairo_set_source_rgba(ctx.context(), color.r, color.g, color.b, color.a);
    cairo_paint(ctx.context());
    return ctx.image();
}

int Image::pixelWidth() const { return pixels_->width; }
int Image::pixelHeight() const { return pixels_->height; }

// In points, as the image appears upright: 200 x 100 pixels at scale 2 measure 100 x 50, and with
// orientation Right 50 x 100. The quarter-turn orientations swap the sides.
Size Image::size() const {
    double w = pixelWidth() / scale_, h = pixelHeight() / scale_;
    bool swap = orientation_ == ImageOrientation::Left || orientation_ == ImageOrientation::Right ||
                orientation_ == ImageOrientation::LeftMirrored || orientation_ == ImageOrientation::RightMirrored;
    return swap ? Size{h, w} : Size{w, h};
}

// Covers what draw() depends on, apart from its arguments. A new field that changes the drawing
// must be added here, or two different pictures would compare equal.
void Image::addDrawnState(DrawnState& s) const {
    s.add(pixels_->identity), s.add(scale_), s.add(int(orientation_)), s.add(placeholder_);
    s.add(capInsets_.top), s.add(capInsets_.left), s.add(capInsets_.bottom), s.add(capInsets_.right);
}

// The copy shares the pixels, so neither call decodes or duplicates a bitmap. draw() uses the
// insets only for images whose orientation is Up.
std::shared_ptr<Image> Image::resizable(const EdgeInsets& insets) const {
    auto img = std::shared_ptr<Image>(new Image(pixels_, scale_, orientation_));
    img->capInsets_ = insets;
    img->name_ = name_;
    img->placeholder_ = placeholder_;
    return img;
}

// The pixels keep their stored order. size() and draw() apply the orientation, while pixel(),
// pngData() and jpegData() work on the bitmap as stored.
std::shared_ptr<Image> Image::withOrientation(ImageOrientation o) const {
    auto img = std::shared_ptr<Image>(new Image(pixels_, scale_, o));
    img->capInsets_ = capInsets_;
    img->name_ = name_;
    return img;
}

// Coordinates are stored pixels, not points, with the origin at the top left. The range test comes
// first, so a position outside does not cause a decode.
std::optional<Color> Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return std::nullopt;
    cairo_surface_t* bitmap = surface();
    if (!bitmap) return std::nullopt;
    cairo_surface_flush(bitmap);
    const unsigned char* base = cairo_image_surface_get_data(bitmap);
    int stride = cairo_image_surface_get_stride(bitmap);
    uint32_t v = reinterpret_cast<const uint32_t*>(base + size_t(y) * stride)[x];
    double a = double(v >> 24) / 255;
    // An RGB24 surface leaves the top byte undefined, so alpha is taken as full.
    if (cairo_image_surface_get_format(bitmap) == CAIRO_FORMAT_RGB24) a = 1;
    // Avoids dividing by zero below.
    if (a == 0) return Color{0, 0, 0, 0};
    // Colours are stored premultiplied, so they are divided by alpha: 64 at alpha 128 gives 0.5.
    return Color{double((v >> 16) & 0xff) / 255 / a, double((v >> 8) & 0xff) / 255 / a, double(v & 0xff) / 255 / a, a};
}

// An empty vector means there were no pixels to write. Scale and orientation are not stored in the
// file.
std::vector<uint8_t> Image::pngData() const {
    std::vector<uint8_t> out;
    if (pixelWidth() <= 0 || pixelHeight() <= 0) return out;
    cairo_surface_t* bitmap = surface();
    if (!bitmap) return out;
    cairo_surface_flush(bitmap);
    if (!encodePng(bitmap, out)) {
        // The failed attempt may have left part of a file in `out`, and the fallback appends.
        out.clear();
        cairo_surface_write_to_png_stream(bitmap, writePng, &out);
    }
    return out;
}

std::optional<std::vector<uint8_t>> Image::jpegData(double quality) const {
    int w = pixelWidth(), h = pixelHeight();
    if (w <= 0 || h <= 0) return std::nullopt;
    cairo_surface_t* bitmap = surface();
    if (!bitmap) return std::nullopt;
    cairo_surface_flush(bitmap);
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.output_message = jpegSilent;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        free(buffer);
        return std::nullopt;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates this buffer with malloc and may replace it as it grows. `buffer` and
    // `size` are final only after jpeg_finish_compress, and the caller must free the memory.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Maps 0 to 1 onto libjpeg's 0 to 100, so 0.8 becomes 80; values outside are clamped. It must
    // follow jpeg_set_defaults, which sets a quality of its own.
    jpeg_set_quality(&info, int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)), TRUE);
    jpeg_start_compress(&info, TRUE);
    const unsigned char* base = cairo_image_surface_get_data(bitmap);
    int stride = cairo_image_surface_get_stride(bitmap);
    std::vector<unsigned char> row(size_t(w) * 3);
    while (info.next_scanline < info.image_height) {
        auto* src = reinterpret_cast<const uint32_t*>(base + size_t(info.next_scanline) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t v = src[x];
            // As the colours are premultiplied, laying them over white only takes adding 255 - a:
            // a stored 64 at alpha 128 becomes 64 + 127 = 191.
            unsigned a = v >> 24;
            // Transparent areas become white, as a JPEG of a picture with holes would show them.
            auto ch = [&](unsigned c) { return (unsigned char)std::min(255u, c + (255 - a)); };
            row[x * 3] = ch((v >> 16) & 0xff), row[x * 3 + 1] = ch((v >> 8) & 0xff), row[x * 3 + 2] = ch(v & 0xff);
        }
        unsigned char* rp = row.data();
        jpeg_write_scanlines(&info, &rp, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}

// Stretches the image to fill `rect`, in the context's current coordinates, without keeping
// proportions; callers who want those must pass a fitting rectangle.
void Image::draw(cairo_t* cr, const Rect& rect, double alpha) const {
    if (rect.isEmpty()) return;
    // Must precede the pixel test: a placeholder's bitmap is empty, so it would otherwise draw
    // nothing.
    if (placeholder_) {
        cairo_save(cr);
        cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
        cairo_set_source_rgba(cr, 0.8, 0.8, 0.8, 0.6 * alpha);
        cairo_fill(cr);
        cairo_restore(cr);
        return;
    }
    int pw = pixelWidth(), ph = pixelHeight();
    if (pw <= 0 || ph <= 0) return;
    cairo_surface_t* bitmap = surface();
    if (!bitmap) return;
    Size s = size();
    // Draws one source rectangle, in points, into one target rectangle. Empty or negative pieces
    // are skipped, which covers zero insets and targets narrower than both caps, and keeps the
    // scale below from dividing by zero.
    auto piece = [&](double sx, double sy, double sw, double sh, double dx, double dy, double dw, double dh) {
        if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
        // A sub-surface of just this piece, so stretching does not blend in its neighbours.
        cairo_surface_t* part = cairo_surface_create_for_rectangle(bitmap, sx * scale_, sy * scale_, sw * scale_,
                                                                   sh * scale_);
        cairo_save(cr);
        cairo_rectangle(cr, dx, dy, dw, dh);
        cairo_clip(cr);
        cairo_translate(cr, dx, dy);
        // The sub-surface is measured in pixels, so the factor includes the scale: 10 points at
        // scale 2 are 20 pixels, and a target 40 wide needs a factor of 2.
        cairo_scale(cr, dw / (sw * scale_), dh / (sh * scale_));
        cairo_set_source_surface(cr, part, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // Repeats the border pixels outward, so filtering at the edges does not blend in
        // transparency and leave seams between pieces.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
        cairo_surface_destroy(part);
    };
    if (orientation_ != ImageOrientation::Up) {
        // Oriented images are drawn upright through a transform; cap insets do not apply.
        double w = pw / scale_, h = ph / scale_;
        Rect src(0, 0, w, h);
        // The scale makes a box of the upright size `s` fill `rect`; the cases below then work
        // inside that box in points.
        cairo_save(cr);
        cairo_translate(cr, rect.x(), rect.y());
        cairo_scale(cr, rect.width() / s.width, rect.height() / s.height);
        switch (orientation_) {
        case ImageOrientation::Down: cairo_translate(cr, w, h), cairo_rotate(cr, M_PI); break;
        case ImageOrientation::Left: cairo_translate(cr, 0, w), cairo_rotate(cr, -M_PI / 2); break;
        // Cairo applies the last call to a point first. Here (x, y) turns into (-y, x) and is then
        // shifted to (h - y, x), so the stored top left corner lands at the top right.
        case ImageOrientation::Right: cairo_translate(cr, h, 0), cairo_rotate(cr, M_PI / 2); break;
        case ImageOrientation::UpMirrored: cairo_translate(cr, w, 0), cairo_scale(cr, -1, 1); break;
        case ImageOrientation::DownMirrored: cairo_translate(cr, 0, h), cairo_scale(cr, 1, -1); break;
        case ImageOrientation::LeftMirrored: cairo_translate(cr, h, w), cairo_rotate(cr, -M_PI / 2), cairo_scale(cr, -1, 1); break;
        case ImageOrientation::RightMirrored: cairo_rotate(cr, M_PI / 2), cairo_scale(cr, 1, -1); break;
        default: break;
        }
        piece(0, 0, src.width(), src.height(), 0, 0, src.width(), src.height());
        cairo_restore(cr);
        return;
    }
    const EdgeInsets& c = capInsets_;
    if (c == EdgeInsets{}) {
        piece(0, 0, s.width, s.height, rect.x(), rect.y(), rect.width(), rect.height());
        return;
    }
    // Nine pieces: corners keep their size, edges stretch one way, the middle both.
    double sx[4] = {0, c.left, s.width - c.right, s.width};
    // Four cut lines a side bound three strips. With a 100 point wide image, caps of 10 and a
    // target 200 wide at 0, the source cuts are 0, 10, 90, 100 and the target cuts 0, 10, 190,
    // 200, so only the middle grows, from 80 to 180.
    double sy[4] = {0, c.top, s.height - c.bottom, s.height};
    double dx[4] = {rect.x(), rect.x() + c.left, rect.maxX() - c.right, rect.maxX()};
    double dy[4] = {rect.y(), rect.y() + c.top, rect.maxY() - c.bottom, rect.maxY()};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            piece(sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j], dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]);
}

// The size is in points and is rounded to whole pixels: 10.3 at scale 2 is 20.6, so 21.
ImageContext::ImageContext(Size size, double scale, bool opaque) : scale_(scale > 0 ? scale : 1) {
    int w = int(std::lround(size.width * scale_)), h = int(std::lround(size.height * scale_));
    // Nothing is created for an empty size; filled() and image() test for that and return null.
    if (w <= 0 || h <= 0) return;
    surface_ = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    cr_ = cairo_create(surface_);
    // Lets callers draw in points whatever the scale.
    cairo_scale(cr_, scale_, scale_);
}

ImageContext::~ImageContext() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

std::shared_ptr<Image> ImageContext::image() const {
    if (!surface_) return nullptr;
    cairo_surface_flush(surface_);
    // A copy, so drawing on afterwards does not change the image.
    int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
    // The copy has an alpha channel even for an opaque context. Cairo reads RGB24 as fully opaque,
    // so the copied pixels get a valid alpha of 255.
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* c = cairo_create(copy);
    // This context has no scale set, so the copy is pixel for pixel.
    cairo_set_source_surface(c, surface_, 0, 0);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c);
    cairo_destroy(c);
    auto img = Image::fromSurface(copy, scale_);
    // The image holds its own reference by now, so this drops only the local one and leaves the
    // image as the bitmap's owner.
    cairo_surface_destroy(copy);
    return img;
}

}  // namespace ui
