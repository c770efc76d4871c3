/*
 * Drives the QR scanner screen end to end: a frame with a generated code goes to the reader view,
 * and the tests check what comes out at the delegate, the sound player and the scan line's
 * animation. The fixture builds a fresh window and navigation stack for a test, and show() puts
 * the scanner on it and lets the pending work settle. A read stops the scanner, so a test that
 * wants another one has to call startScan() first. Screen, sound player, run loop and clock are
 * shared by the whole process, which is why setup and teardown put several of them back.
 */
#include "workbench/scanner/IMQRCodeViewController.h"

#include "foundation/ManualClock.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/SoundPlayer.h"
#include "photos/ImagePickerController.h"
#include "render/Renderer.h"
#include "ui/ApplicationHost.h"
#include "ui/Driver.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <cairo.h>
#include <qrencode.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace {

// One delegate call, kept by value: a read gives the text with error 0, an empty symbol gives no
// text with error 1.
struct Reply {
    std::optional<std::string> code;
    int error;
};

class RecordingDelegate : public IMQRCodeDelegate {
public:
    void responseForQRCode(const std::optional<std::string>& code, int errorCode) override {
        replies.push_back({code, errorCode});
    }
    // In order of arrival and not cleared between scans, so back() is the latest reply.
    std::vector<Reply> replies;
};

// A white frame of the screen (2 pixels a point) with the code drawn at (x, y) pixels.
GreyFrame frameWithCode(const std::string& text, int x, int y) {
    // One grey byte a pixel, row after row, 255 being white. 640 x 1136 is the 320 x 568 screen at
    // scale 2, so a pixel position halves to points.
    GreyFrame frame{640, 1136, std::vector<uint8_t>(640 * 1136, 255)};
    // Version 0 lets the library take the smallest symbol that fits; the short texts used here
    // give 21 modules a side.
    QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code) return frame;
    // Pixels a module: 21 modules make a square of 168 pixels, or 84 points. There is no bounds
    // check below, so x and y must leave that much room in the frame.
    const int module = 8;
    // The lowest bit of a module's byte says whether it is dark; the other bits describe its role
    // and are masked off. Light modules stay white from the fill.
    for (int row = 0; row < code->width; ++row)
        for (int col = 0; col < code->width; ++col)
            if (code->data[row * code->width + col] & 1)
                for (int dy = 0; dy < module; ++dy)
                    for (int dx = 0; dx < module; ++dx)
                        frame.pixels[(y + row * module + dy) * frame.width + x + col * module + dx] = 0;
    QRcode_free(code);
    return frame;
}

// The same frame as the camera's picture (2 pixels a point).
std::shared_ptr<ui::Image> pictureOf(const GreyFrame& frame) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame.width, frame.height);
    // Cairo wants pending drawing flushed before its pixels are touched directly, and to be told
    // afterwards that they changed.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // The stride is in bytes and may exceed width * 4, so the row offset is added to the byte
    // pointer before the cast to 32-bit pixels.
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            uint32_t g = frame.pixels[y * frame.width + x];
            // Grey goes into red, green and blue alike. With alpha at 255 the premultiplied value
            // equals the plain one, so 255 becomes 0xffffffff and 0 becomes 0xff000000.
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = 0xff000000u | g << 16 | g << 8 | g;
        }
    cairo_surface_mark_dirty(surface);
    auto image = ui::Image::fromSurface(surface, 2);
    cairo_surface_destroy(surface);
    return image;
}

}  // namespace

class QRScannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Screen::main().setSize({320, 568});
        ui::Screen::main().setScale(2);
        window = ui::drive::resetForTesting();
        // A plain root controller lies under the scanner, so going back leaves a stack of one.
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        // The player is shared, so sounds from an earlier test would upset the counts.
        fd::SoundPlayer::shared().clear();
    }
    void TearDown() override {
        navigation.reset();
        window.reset();
        fd::RunLoop::main().resetForTesting();
    }
    std::shared_ptr<IMQRCodeViewController> show(std::shared_ptr<IMQRCodeDelegate> target) {
        auto scanner = IMQRCodeViewController::init();
        // Set before the push, so the delegate is in place by the time scanning starts.
        scanner->delegate = target;
        navigation->pushViewController(scanner, false);
        ui::drive::settle();
        return scanner;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(QRScannerTest, WindowAndCropFollowTheScreen) {
    struct Case {
        ui::Size screen;
        ui::Rect window;
    } cases[] = {{{320, 568}, {60, 122.66666666666667, 200, 200}}, {{375, 667}, {70.3125, 144.20833333333334, 234.375, 234.375}}};
    for (const auto& c : cases) {
        ui::Rect w = IMQRCodeViewController::scanWindow(c.screen);
        EXPECT_DOUBLE_EQ(w.size.width, c.window.size.width);
        EXPECT_DOUBLE_EQ(w.origin.x, c.window.origin.x);
        EXPECT_DOUBLE_EQ(w.origin.y, c.window.origin.y);
    }
    // The crop is in fractions with the axes exchanged: its x comes from the window's top, 120 /
    // 600 = 0.2, and its y from the window's right edge, 60 + 200 = 260, measured back from the
    // far side.
    ui::Rect crop = IMQRCodeViewController::getScanCropReaderViewBounds({60, 120, 200, 200}, {0, 0, 320, 600});
    EXPECT_DOUBLE_EQ(crop.origin.x, 0.2);
    EXPECT_DOUBLE_EQ(crop.origin.y, 1 - 260.0 / 320);
    EXPECT_DOUBLE_EQ(crop.size.width, 320.0 / 600);
    EXPECT_DOUBLE_EQ(crop.size.height, 1 - 60.0 / 320);
}

TEST_F(QRScannerTest, OverlayOnTheSmallAndTheLargeScreen) {
    struct Case {
        ui::Size screen;
        double left, top, side;
    } cases[] = {{{320, 568}, 60, 122, 200}, {{375, 667}, 70, 144, 234.375}};
    for (const auto& c : cases) {
        ui::Screen::main().setSize(c.screen);
        auto scanner = show(nullptr);
        EXPECT_TRUE(navigation->isNavigationBarHidden());
        ASSERT_TRUE(scanner->scanLineView);
        EXPECT_EQ(scanner->scanLineView->frame(), (ui::Rect{c.left, c.top + 5, c.side, 2}));
        auto anim = scanner->scanLineView->layer().animationForKey(IMQRCodeViewController::kLineAnimationKey);
        ASSERT_TRUE(anim);
        // The line travels from 5 points below the top to 5 above the bottom, on the window's
        // middle: on the small screen from (160, 127) to (160, 317).
        EXPECT_EQ(anim->values.front(), (ui::AnimValue{c.left + c.side / 2, c.top + 5}));
        EXPECT_EQ(anim->values.back(), (ui::AnimValue{c.left + c.side / 2, c.top + c.side - 5}));
        EXPECT_DOUBLE_EQ(anim->duration, 2.0);
        EXPECT_TRUE(scanner->readerView->isRunning());
        EXPECT_FALSE(scanner->readerView->enableCache);
        EXPECT_EQ(scanner->readerView->torchMode, 0);
        if (c.screen.width == 320) ui::Renderer::saveScreenshotIfRequested(*window, "qr-scanner");
        // Going back restores the navigation bar and the single root, which the next case starts
        // from.
        scanner->backAction();
        ui::drive::settle();
        EXPECT_FALSE(navigation->isNavigationBarHidden());
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
    }
}

TEST_F(QRScannerTest, CornerMarksSitOnTheirEdges) {
    struct Case {
        bool left, up;
        double barX, barY;
    } cases[] = {{true, true, 0, 0}, {true, false, 0, 12}, {false, true, 12, 0}, {false, false, 12, 12}};
    for (const auto& c : cases) {
        auto corner = IMQRCodeViewController::createCornerViewWithVLeftWithHUp(c.left, c.up);
        ASSERT_EQ(corner->subviews().size(), 2u);
        EXPECT_EQ(corner->subviews()[0]->frame(), (ui::Rect{c.barX, 0, 3, 15}));
        EXPECT_EQ(corner->subviews()[1]->frame(), (ui::Rect{0, c.barY, 15, 3}));
    }
}

TEST_F(QRScannerTest, CodeInsideTheWindowIsReadOnceWithTheSound) {
    auto target = std::make_shared<RecordingDelegate>();
    auto scanner = show(target);
    // Window (60, 122) 200 points square: the code at (75, 140) points.
    EXPECT_EQ(scanner->readerView->scanFrame(frameWithCode("ABC", 150, 280)), 1u);
    ASSERT_EQ(target->replies.size(), 1u);
    EXPECT_EQ(target->replies[0].code, "ABC");
    EXPECT_EQ(target->replies[0].error, 0);
    auto played = fd::SoundPlayer::shared().played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(std::filesystem::path(played[0].path).filename(), "scan.mp3");
    EXPECT_FALSE(scanner->readerView->isRunning());
    EXPECT_FALSE(scanner->scanLineView->layer().animationForKey(IMQRCodeViewController::kLineAnimationKey));

    // Stopped: nothing more until scanning starts again.
    EXPECT_EQ(scanner->readerView->scanFrame(frameWithCode("ABC", 150, 280)), 0u);
    scanner->startScan();
    EXPECT_TRUE(scanner->scanLineView->layer().animationForKey(IMQRCodeViewController::kLineAnimationKey));
    EXPECT_EQ(scanner->readerView->scanFrame(frameWithCode("DEF", 150, 280)), 1u);
    ASSERT_EQ(target->replies.size(), 2u);
    EXPECT_EQ(target->replies[1].code, "DEF");
}

TEST_F(QRScannerTest, CameraStandInsPictureIsRead) {
    auto target = std::make_shared<RecordingDelegate>();
    auto scanner = show(target);
    // The text is not plain ASCII, so this also checks that its UTF-8 bytes survive encoding, the
    // picture and decoding.
    photos::CameraSimulator::setNextPicture(pictureOf(frameWithCode("车源 42", 150, 280)));
    EXPECT_EQ(scanner->readerView->scanCameraPicture(), 1u);
    // Reset before the assertions, because a failed ASSERT leaves the test at once and the
    // simulator is shared.
    photos::CameraSimulator::resetForTesting();
    ASSERT_EQ(target->replies.size(), 1u);
    EXPECT_EQ(target->replies[0].code, "车源 42");
}

TEST_F(QRScannerTest, CodeOutsideTheCropIsNotRead) {
    auto target = std::make_shared<RecordingDelegate>();
    auto scanner = show(target);
    // From 2 to 86 points down, so it ends above the window's top at 122.
    auto above = frameWithCode("ABC", 150, 4);
    ASSERT_EQ(ReaderView::decode(above).size(), 1u);  // readable, only not in the crop
    EXPECT_EQ(scanner->readerView->scanFrame(above), 0u);
    EXPECT_TRUE(target->replies.empty());
    EXPECT_TRUE(fd::SoundPlayer::shared().played().empty());
    EXPECT_TRUE(scanner->readerView->isRunning());
}

TEST_F(QRScannerTest, EmptySymbolAndSilentDelegate) {
    auto target = std::make_shared<RecordingDelegate>();
    auto scanner = show(target);
    // Calls the reader's callback directly, without a frame. An empty first symbol is reported as
    // an error and the second is not tried in its place; scanning stops even so.
    scanner->readerViewDidReadSymbols(*scanner->readerView, {{""}, {"second"}}, {});
    ASSERT_EQ(target->replies.size(), 1u);
    EXPECT_EQ(target->replies[0].code, std::nullopt);
    EXPECT_EQ(target->replies[0].error, 1);
    EXPECT_FALSE(scanner->readerView->isRunning());

    // First symbol only; a delegate without the call gets nothing, the sound plays all the same.
    scanner->startScan();
    scanner->readerViewDidReadSymbols(*scanner->readerView, {{"one"}, {"two"}}, {});
    EXPECT_EQ(target->replies.back().code, "one");
    auto silent = std::make_shared<IMQRCodeDelegate>();
    scanner->delegate = silent;
    scanner->startScan();
    // Drops the sounds of the earlier reads, so the count below belongs to this one.
    fd::SoundPlayer::shared().clear();
    scanner->readerViewDidReadSymbols(*scanner->readerView, {{"x"}}, {});
    EXPECT_EQ(fd::SoundPlayer::shared().played().size(), 1u);
    EXPECT_FALSE(scanner->readerView->isRunning());
}

TEST_F(QRScannerTest, LineMovesOnAndRestartsAfterTheForeground) {
    auto scanner = show(nullptr);
    auto& layer = scanner->scanLineView->layer();
    auto first = layer.animationForKey(IMQRCodeViewController::kLineAnimationKey);
    // A pass lasts 2 seconds, so 2.5 is past its end. The cast throws if the clock in use is not
    // the manual one.
    dynamic_cast<fd::ManualClock&>(fd::clock()).advance(2.5);
    auto second = layer.animationForKey(IMQRCodeViewController::kLineAnimationKey);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);  // a new pass from the top
    // Leaves the line without its animation, so the one found below must come from the foreground
    // notification.
    layer.removeAllAnimations();
    fd::NotificationCenter::defaultCenter().post(ui::ApplicationHost::kWillEnterForegroundNotification);
    EXPECT_TRUE(layer.animationForKey(IMQRCodeViewController::kLineAnimationKey));
}
