/*
 * Sets up and clears the surroundings that the picture tests share, and makes their pictures,
 * library files and HTTP replies. SetUp takes a new window, points the app folders at a directory
 * of the test's own and resets the singletons; TearDown lets go of the controllers and removes the
 * directory. Pictures are drawn with cairo, and their PNG bytes go either into a library folder or
 * into a reply of the local peer.
 */
#include "PicturesTest.h"

#include "foundation/AppFolders.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "photos/ImagePickerController.h"
#include "photos/PhotoLibrary.h"
#include "storage/memory/IMMemMgr.h"
#include "widgets/IMUIUtility.h"
#include "widgets/ImageDownloader.h"

#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

void PicturesTest::SetUp() {
    window = ui::drive::resetForTesting();
    root = ui::make<ui::ViewController>();
    window->setRootViewController(root);
    // The process id and the test name keep test processes that run side by side out of each
    // other's folders: ItemStates in process 512 gets tessel_pictures_512_ItemStates.
    home = (fs::temp_directory_path() /
            ("tessel_pictures_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name()))
               .string();
    fs::remove_all(home);
    fs::create_directories(home);
    fd::AppFolders::shared().setHome(home);
    fd::UserDefaults::standard().reload();
    IMMemMgr::sharedInstance().resetForTesting();
    IMUIUtility::resetForTesting();
    photos::PhotoLibrary::shared().resetForTesting();
    photos::CameraSimulator::resetForTesting();
    ImageDownloader::shared().clearCache();
}

void PicturesTest::TearDown() {
    IMUIUtility::resetForTesting();
    root.reset();
    window.reset();
    ui::drive::resetForTesting();
    fs::remove_all(home);
}

void PicturesTest::settle() { ui::drive::settle(); }

std::shared_ptr<ui::Image> PicturesTest::quadrants(int width, int height) {
    ui::ImageContext ctx({static_cast<double>(width), static_cast<double>(height)}, 1, true);
    cairo_t* cr = ctx.context();
    auto fill = [cr](double x, double y, double w, double h, double r, double g, double b) {
        cairo_set_source_rgb(cr, r, g, b);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    };
    // Halves stay fractional: a width of 41 puts the border at 20.5, inside column 20, which
    // antialiasing blends, so sample away from the middle.
    double hw = width / 2.0, hh = height / 2.0;
    fill(0, 0, hw, hh, 1, 0, 0);
    fill(hw, 0, hw, hh, 0, 1, 0);
    fill(0, hh, hw, hh, 0, 0, 1);
    fill(hw, hh, hw, hh, 1, 1, 1);
    return ctx.image();
}

std::shared_ptr<ui::Image> PicturesTest::stripes(int width, int height) {
    ui::ImageContext ctx({static_cast<double>(width), static_cast<double>(height)}, 1, true);
    cairo_t* cr = ctx.context();
    for (int x = 0; x < width; x += 3) {
        bool odd = (x / 3) % 2;
        cairo_set_source_rgb(cr, odd ? 0 : 1, 0, odd ? 1 : 0);
        cairo_rectangle(cr, x, 0, 3, height);
        cairo_fill(cr);
    }
    return ctx.image();
}

std::string PicturesTest::addLibraryPicture(const std::string& folder, const std::string& name,
                                            const std::shared_ptr<ui::Image>& image) {
    fs::path dir = fs::path(photos::PhotoLibrary::shared().root()) / folder;
    fs::create_directories(dir);
    fs::path file = dir / (name + ".png");
    auto png = image->pngData();
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // time is set; a later flush would change the time again.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
    // Files of one test get increasing times, so the album order is the order of writing.
    static auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // The stamp lives as long as the process and starts an hour back; steps of a second keep files
    // apart that are written almost at once.
    stamp += std::chrono::seconds(1);
    fs::last_write_time(file, stamp);
    return file.string();
}

peer::HttpReply PicturesTest::pngReply(const std::shared_ptr<ui::Image>& image) {
    auto png = image->pngData();
    return peer::HttpReply::text(std::string(png.begin(), png.end()), "image/png");
}

std::vector<PicturesTest::DownloadCase> PicturesTest::servePictureAndFailure(peer::HttpPeer& peer) {
    peer.on("GET", "/p.png", pngReply(quadrants(80, 60)));
    peer.on("GET", "/gone.png", peer::HttpReply::text("", "text/plain", 404));
    return {{"/p.png", true}, {"/gone.png", false}};
}

bool PicturesTest::sameColour(const ui::Image& image, int x, int y, const ui::Color& expected, double tolerance) {
    auto c = image.pixel(x, y);
    if (!c) return false;
    // Each channel is compared alone and alpha is left out: at the default 0.08, a red of 0.93
    // passes for 1 and 0.91 does not.
    return std::abs(c->r - expected.r) <= tolerance && std::abs(c->g - expected.g) <= tolerance &&
           std::abs(c->b - expected.b) <= tolerance;
}
