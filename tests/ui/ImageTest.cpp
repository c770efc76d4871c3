#include "UiTest.h"

#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "ui/DrawnState.h"
#include "ui/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace ui;

using ImageTest = UiTest;

TEST_F(ImageTest, NamedImagesComeFromResourcesAtTheirScale) {
    auto icon = Image::named("common_icon_info");
    ASSERT_TRUE(icon);
    EXPECT_FALSE(icon->isPlaceholder());
    EXPECT_EQ(icon->scale(), 2);
    EXPECT_EQ(icon->size(), (Size{37, 37}));
    EXPECT_EQ(Image::named("common_icon_info"), icon);  // kept once loaded
    EXPECT_EQ(Image::named(""), nullptr);
}

// Pictures the screens name, with or without ".png": drawn at 2x, the launch backgrounds opaque
// all over (nothing under them shows), the close buttons and the rest visible.
TEST_F(ImageTest, ScreensFindTheirPicturesByEitherName) {
    const struct {
        const char* name;
        Size size;
        bool opaque;
    } cases[] = {
        {"launchBG169.png", {320, 568}, true}, {"launchBG43.png", {320, 480}, true},
        {"gift_close", {30, 30}, false},       {"pageTitle_close.png", {45, 45}, false},
        {"job_closeBtn", {8, 8}, false},       {"imagecode_placeholder", {55, 30}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = Image::named(c.name);
        ASSERT_TRUE(image);
        ASSERT_FALSE(image->isPlaceholder());
        EXPECT_EQ(image->scale(), 2);
        EXPECT_EQ(image->size(), c.size);
        double least = 1, most = 0;
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x) {
                const double alpha = image->pixel(x, y)->a;
                least = std::min(least, alpha);
                most = std::max(most, alpha);
            }
        if (c.opaque)
            EXPECT_EQ(least, 1);
        EXPECT_EQ(most, 1);
    }
}

// A named PNG is sized by its header and decoded at the first use of its pixels: it draws and
// reads as the same file decoded at once, and the images made from it share its pixels; a file
// cut after its header is no picture: a placeholder, said in the log and missed as a picture
// the resources lack; one whose data is damaged within whole chunks keeps the header's size,
// transparent, and says so in the log when decoded.
TEST_F(ImageTest, NamedPngsAreDecodedWhenTheirPixelsAreFirstUsed) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("tessel-image-test-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    ImageContext ctx({6, 4}, 2);
    cairo_set_source_rgba(ctx.context(), 0.2, 0.4, 0.8, 0.5);
    cairo_rectangle(ctx.context(), 1, 1, 3, 2);
    cairo_fill(ctx.context());
    const std::vector<uint8_t> png = ctx.image()->pngData();
    write("lazy@2x.png", png);
    std::vector<uint8_t> cut(png.begin(), png.begin() + 40);
    write("cut@2x.png", cut);
    // The first data chunk's bytes garbled, its length and the end chunk kept.
    std::vector<uint8_t> damaged = png;
    const size_t idat = std::search(damaged.begin(), damaged.end(), std::begin("IDAT"), std::end("IDAT") - 1) - damaged.begin();
    ASSERT_LT(idat + 8, damaged.size());
    for (size_t i = idat + 4; i < idat + 8; ++i) damaged[i] = 0x55;
    write("damaged@2x.png", damaged);
    fd::Bundle::main().setResourcesPath(folder.string());
    Image::clearCache();

    auto eager = Image::fromData(png, 2);
    auto lazy = Image::named("lazy");
    ASSERT_TRUE(eager && lazy);
    EXPECT_EQ(lazy->size(), (Size{6, 4}));
    EXPECT_EQ(lazy->pixelWidth(), 12);
    auto stretched = lazy->resizable({1, 1, 1, 1});
    DrawnState before, after, sharing;
    lazy->addDrawnState(before);
    ASSERT_TRUE(lazy->surface());
    lazy->addDrawnState(after);
    EXPECT_EQ(before.value(), after.value());  // decoding changes nothing a frame compares
    stretched->withOrientation(ImageOrientation::Up)->resizable({})->addDrawnState(sharing);
    EXPECT_EQ(sharing.value(), after.value());
    EXPECT_EQ(stretched->surface(), lazy->surface());
    for (int y = 0; y < eager->pixelHeight(); ++y)
        for (int x = 0; x < eager->pixelWidth(); ++x) ASSERT_EQ(lazy->pixel(x, y), eager->pixel(x, y)) << x << "," << y;
    EXPECT_EQ(lazy->pngData(), eager->pngData());

    std::vector<std::string> log;
    fd::Log::setEnabled(true);
    fd::Log::setSink([&](const std::string& l) { log.push_back(l); });
    const size_t missedBefore = Image::missedNames().size();
    auto cutShort = Image::named("cut");
    ASSERT_TRUE(cutShort);
    EXPECT_TRUE(cutShort->isPlaceholder());
    ASSERT_EQ(Image::missedNames().size(), missedBefore + 1);
    EXPECT_EQ(Image::missedNames().back(), "cut");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].find("cut@2x.png is cut short"), std::string::npos) << log[0];
    log.clear();
    auto broken = Image::named("damaged");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->isPlaceholder());
    EXPECT_EQ(broken->size(), (Size{6, 4}));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(broken->pixel(2, 2), (Color{0, 0, 0, 0}));
    fd::Log::setSink(nullptr);
    fd::Log::setEnabled(false);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("damaged@2x.png"), std::string::npos);
    EXPECT_TRUE(std::find(Image::missedNames().begin(), Image::missedNames().end(), "damaged") == Image::missedNames().end());

    fd::Bundle::main().setResourcesPath("");
    Image::clearCache();
    fs::remove_all(folder);
}

TEST_F(ImageTest, AMissingImageIsLoggedAndBecomesAPlaceholder) {
    std::vector<std::string> log;
    fd::Log::setEnabled(true);
    fd::Log::setSink([&](const std::string& l) { log.push_back(l); });
    auto missing = Image::named("no_such_picture");
    fd::Log::setSink(nullptr);
    fd::Log::setEnabled(false);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_EQ(missing->size(), (Size{0, 0}));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("no_such_picture"), std::string::npos);
    EXPECT_FALSE(missing->jpegData(1).has_value());
}

TEST_F(ImageTest, PngAndJpegRoundTrip) {
    auto red = Image::filled({20, 10}, 1, Color::red());
    auto png = Image::fromData(red->pngData());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->pixelWidth(), 20);
    EXPECT_EQ(png->pixel(5, 5), Color::red());
    auto jpeg = red->jpegData(0.9);
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_EQ((*jpeg)[0], 0xff);
    auto back = Image::fromData(*jpeg);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelHeight(), 10);
    EXPECT_GT(back->pixel(5, 5)->r, 0.9);
    EXPECT_LT(back->pixel(5, 5)->g, 0.1);
    EXPECT_LT(back->pixel(5, 5)->b, 0.1);
    EXPECT_EQ(back->pixel(5, 5)->a, 1) << "a JPEG is opaque";
    EXPECT_EQ(Image::fromData({1, 2, 3, 4}), nullptr);
    std::vector<uint8_t> cut(jpeg->begin(), jpeg->begin() + 20);
    EXPECT_EQ(Image::fromData(cut), nullptr);  // a damaged file is refused, not half read
    EXPECT_EQ(Image::fromFile("/no/such/file.png"), nullptr);
}

// JPEGs of other kinds than our own writer's decode opaque, a grey one with its three channels equal.
TEST_F(ImageTest, GreyAndProgressiveJpegsDecodeOpaque) {
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    ASSERT_TRUE(source) << "ctest sets TESSEL_SOURCE_DIR";
    for (const char* name : {"gray.jpg", "progressive.jpg", "baseline.jpg"}) {
        auto image = Image::fromFile((std::filesystem::path(source) / "fuzz/picture/corpus" / name).string());
        ASSERT_TRUE(image) << name;
        const auto pixel = image->pixel(image->pixelWidth() / 2, image->pixelHeight() / 2);
        ASSERT_TRUE(pixel) << name;
        EXPECT_EQ(pixel->a, 1) << name;
        if (std::string(name) == "gray.jpg") {
            EXPECT_EQ(pixel->r, pixel->g) << name;
            EXPECT_EQ(pixel->g, pixel->b) << name;
        }
    }
}

namespace {

// The picture's stored size rewritten: the JPEG frame header, or the PNG header with its check.
std::vector<uint8_t> resized(std::vector<uint8_t> data, uint32_t w, uint32_t h) {
    if (data[0] == 0xff) {
        for (size_t i = 2; i + 9 < data.size(); ++i) {
            if (data[i] == 0xff && data[i + 1] == 0xc0) {
                data[i + 5] = uint8_t(h >> 8), data[i + 6] = uint8_t(h);
                data[i + 7] = uint8_t(w >> 8), data[i + 8] = uint8_t(w);
                return data;
            }
        }
        ADD_FAILURE() << "no frame header";
        return data;
    }
    for (int i = 0; i < 4; ++i) data[16 + i] = uint8_t(w >> (24 - 8 * i)), data[20 + i] = uint8_t(h >> (24 - 8 * i));
    uint32_t crc = 0xffffffffu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i) data[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return data;
}

}  // namespace

// A picture whose size no surface can hold (over 32,767 pixels a side), or of more than
// 8192 x 8192 pixels, is refused whatever its header claims; the pixels it does hold are
// never written through a missing surface.
TEST_F(ImageTest, PicturesNoSurfaceCanHoldAreRefused) {
    auto picture = Image::filled({8, 8}, 1, Color::red());
    const std::vector<uint8_t> jpeg = *picture->jpegData(0.9), png = picture->pngData();
    const struct {
        uint32_t w, h;
        bool decodes;
    } cases[] = {{40000, 8, false}, {8, 40000, false}, {65535, 65535, false}, {32768, 1, false}, {32767, 1, true},
                 {16384, 16384, false}, {32767, 4097, false}};
    for (const auto& c : cases) {
        auto fromJpeg = Image::fromData(resized(jpeg, c.w, c.h));
        EXPECT_EQ(fromJpeg != nullptr, c.decodes) << "jpeg " << c.w << "x" << c.h;
        if (fromJpeg) EXPECT_EQ(fromJpeg->pixelWidth(), int(c.w));
        EXPECT_EQ(Image::fromData(resized(png, c.w, c.h)), nullptr) << "png " << c.w << "x" << c.h;
    }
}

// The PNG writer is our own (one filter, fastest level); decoded, its file must hold exactly the
// pixels cairo's own writer keeps, translucent and clear ones included.
TEST_F(ImageTest, PngKeepsThePixelsCairosWriterKeeps) {
    ImageContext ctx({64, 16}, 1);
    for (int x = 0; x < 64; ++x) {
        cairo_set_source_rgba(ctx.context(), x / 63.0, 1 - x / 63.0, (x % 7) / 6.0, (x % 16) / 15.0);
        cairo_rectangle(ctx.context(), x, 0, 1, 16);
        cairo_fill(ctx.context());
    }
    auto picture = ctx.image();
    auto ours = Image::fromData(picture->pngData());
    std::vector<uint8_t> theirs;
    cairo_surface_write_to_png_stream(
        picture->surface(),
        [](void* out, const unsigned char* data, unsigned int length) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(out);
            bytes->insert(bytes->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &theirs);
    auto reference = Image::fromData(theirs);
    ASSERT_TRUE(ours && reference);
    ASSERT_EQ(ours->pixelWidth(), 64);
    ASSERT_EQ(ours->pixelHeight(), 16);
    for (int y = 0; y < 16; y += 5)
        for (int x = 0; x < 64; ++x) EXPECT_EQ(ours->pixel(x, y), reference->pixel(x, y)) << x << "," << y;
}

TEST_F(ImageTest, CapInsetsKeepTheCornersWhenStretched) {
    // A 10 x 10 picture: a 3-point red frame around a blue middle.
    ImageContext ctx({10, 10}, 1);
    cairo_set_source_rgb(ctx.context(), 1, 0, 0);
    cairo_paint(ctx.context());
    cairo_set_source_rgb(ctx.context(), 0, 0, 1);
    cairo_rectangle(ctx.context(), 3, 3, 4, 4);
    cairo_fill(ctx.context());
    auto frame = ctx.image()->resizable({3, 3, 3, 3});
    ImageContext big({100, 40}, 1);
    frame->draw(big.context(), Rect(0, 0, 100, 40));
    auto out = big.image();
    EXPECT_GT(out->pixel(1, 20)->r, 0.9);   // left cap, still 3 wide
    EXPECT_GT(out->pixel(4, 20)->b, 0.9);   // middle starts right after it
    EXPECT_GT(out->pixel(50, 1)->r, 0.9);   // top edge stretched
    EXPECT_GT(out->pixel(50, 20)->b, 0.9);
    EXPECT_GT(out->pixel(98, 38)->r, 0.9);  // corner
    EXPECT_GT(out->pixel(95, 20)->b, 0.9);
}
