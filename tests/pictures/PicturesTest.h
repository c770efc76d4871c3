#pragma once

#include "peers/http/server/HttpPeer.h"
#include "ui/Driver.h"
#include "ui/Image.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A clean key window on the manual clock, a fresh home with an empty photo library, a
// camera that is there, and no alert, hint or cached download left from another test.
class PicturesTest : public ::testing::Test {
public:
    // Four quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
    static std::shared_ptr<ui::Image> quadrants(int width, int height);
    // Columns 3 pixels wide, red and blue by turns: every 8-pixel cell mixes them.
    static std::shared_ptr<ui::Image> stripes(int width, int height);
    // Writes a picture into a library folder ("Saved Photos", "Albums/x", ...) as <name>.png.
    std::string addLibraryPicture(const std::string& folder, const std::string& name,
                                  const std::shared_ptr<ui::Image>& image);
    // The picture as a PNG reply of the local HTTP peer.
    static peer::HttpReply pngReply(const std::shared_ptr<ui::Image>& image);
    // Serves "/p.png" (an 80 x 60 picture) and fails "/gone.png"; the two download cases. With
    // `hold`, both wait for the peer's releaseHeld(), so a test can look at the screen mid-load.
    struct DownloadCase {
        std::string path;
        bool loads;
    };
    static std::vector<DownloadCase> servePictureAndFailure(peer::HttpPeer& peer, bool hold = false);
    static bool sameColour(const ui::Image& image, int x, int y, const ui::Color& expected, double tolerance = 0.08);

protected:
    void SetUp() override;
    void TearDown() override;
    void settle();

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
    std::string home;
};
