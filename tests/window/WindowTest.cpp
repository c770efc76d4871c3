#include "Child.h"
#include "XwdImage.h"

#include "foundation/TimeoutFactor.h"
#include "peers/http/server/LocalServerSettings.h"

#include "ui/Image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>
#include "tests/support/TesselProgram.h"
#include "tests/support/TestFolder.h"

// The real app in a real window: tessel runs under Xvfb, a person's clicks and keys come from
// xdotool, and the window's pixels, read back from the X display with xwd, must be the renderer's
// pictures of the same screens. Waits are generous: these are real processes on a busy machine.
namespace {

namespace fs = std::filesystem;


constexpr double kStartSeconds = 60;
constexpr double kFrameSeconds = 30;
constexpr int kWindowScale = 2;

struct Located {
    double x = 0, y = 0;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tessel-window-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    void TearDown() override {
        app.stop();
        xvfb.stop();
        std::error_code ec;
        if (!keepTestFiles()) fs::remove_all(dir, ec);
    }

    // Starts Xvfb on a display number it picks itself; the number, or "" when it cannot start.
    std::string startXvfb() {
        int fds[2];
        if (pipe(fds) != 0) return "";
        bool started = xvfb.start({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1600x24", "-nolisten", "tcp"},
                                  false, fds[1], (dir / "xvfb.log").string());
        close(fds[1]);
        std::string number;
        if (started) {
            // Xvfb writes the number once it listens.
            auto start = std::chrono::steady_clock::now();
            char c;
            while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(fd::scaledTimeout(20))) {
                ssize_t n = read(fds[0], &c, 1);
                if (n <= 0 || c == '\n') break;
                number += c;
            }
        }
        close(fds[0]);
        return number;
    }

    // The next output line that starts with `prefix`, failing the test on a failed step.
    std::string awaitLine(const std::string& prefix, double seconds) {
        seconds = fd::scaledTimeout(seconds);
        auto start = std::chrono::steady_clock::now();
        while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
            auto line = app.readLine(1);
            if (!line) {
                if (auto code = app.waitExit(0)) {
                    std::ifstream log(dir / "tessel.log");
                    std::string said((std::istreambuf_iterator<char>(log)), {});
                    ADD_FAILURE() << "tessel ended (exit " << *code << ") before \"" << prefix << "\"; it printed:\n"
                                  << output << said;
                    return "";
                }
                continue;
            }
            output += *line + "\n";
            if (line->find(" failed: ") != std::string::npos) ADD_FAILURE() << *line;
            if (line->rfind(prefix, 0) == 0) return *line;
        }
        ADD_FAILURE() << "no \"" << prefix << "\" within " << seconds << " s; the app printed:\n" << output;
        return "";
    }

    static Located located(const std::string& line) {
        std::smatch m;
        static const std::regex where(R"(-> ([0-9.]+) ([0-9.]+) \(frame)");
        if (!std::regex_search(line, m, where)) return {};
        return {std::stod(m[1]), std::stod(m[2])};
    }

    std::string windowId() {
        for (int attempt = 0; attempt < fd::scaledTimeout(50); ++attempt) {
            int status = 0;
            // Only mapped windows: the display library may make and drop a helper window first.
            std::string out = Child::run({"xdotool", "search", "--onlyvisible", "--name", "^tessel$"}, status);
            if (status == 0 && !out.empty()) return out.substr(0, out.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return "";
    }

    // How the window's pixels differ from the PNG drawn over black ("" when they do not).
    std::string compareWindow(const std::string& window, const std::string& png) {
        std::string capture = (dir / "capture.xwd").string();
        int status = 0;
        std::string said = Child::run({"xwd", "-silent", "-id", window, "-out", capture}, status);
        if (status != 0) return "xwd could not read the window (exit " + std::to_string(status) + "): " + said;
        std::string error;
        auto shown = XwdImage::read(capture, error);
        if (!shown) return error;
        auto expected = ui::Image::fromFile(png);
        if (!expected) return "cannot read " + png;
        if (shown->width() != expected->pixelWidth() || shown->height() != expected->pixelHeight())
            return "the window is " + std::to_string(shown->width()) + " x " + std::to_string(shown->height()) +
                   " pixels, the picture " + std::to_string(expected->pixelWidth()) + " x " +
                   std::to_string(expected->pixelHeight());
        int differing = 0;
        std::string first;
        for (int y = 0; y < shown->height(); ++y)
            for (int x = 0; x < shown->width(); ++x) {
                ui::Color c = *expected->pixel(x, y);
                uint32_t rgb = shown->rgb(x, y);
                const double want[3] = {c.r * c.a * 255, c.g * c.a * 255, c.b * c.a * 255};
                const int got[3] = {int(rgb >> 16 & 255), int(rgb >> 8 & 255), int(rgb & 255)};
                bool same = true;
                for (int i = 0; i < 3; ++i) same = same && std::abs(got[i] - want[i]) <= 2;  // rounding only
                if (same) continue;
                if (differing++ == 0) {
                    char buf[128];
                    std::snprintf(buf, sizeof buf, "at %d,%d the window shows %06x, the picture %02x%02x%02x", x, y,
                                  rgb, int(std::lround(want[0])), int(std::lround(want[1])), int(std::lround(want[2])));
                    first = buf;
                }
            }
        if (!differing) return "";
        return std::to_string(differing) + " pixels differ, first " + first;
    }

    // True once the app's last word on the window's focus (its debug log) is that it has it.
    bool awaitKeyboard() {
        auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(fd::scaledTimeout(kStartSeconds))) {
            std::ifstream log(dir / "tessel.log");
            bool has = false;
            for (std::string line; std::getline(log, line);)
                if (line.find("window focus: ") != std::string::npos) has = line.find("window focus: gained") != std::string::npos;
            if (has) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // True once the app's debug log has a line with `text`.
    bool awaitLog(const std::string& text) {
        auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(fd::scaledTimeout(kStartSeconds))) {
            std::ifstream log(dir / "tessel.log");
            for (std::string line; std::getline(log, line);)
                if (line.find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The window shows the picture within kFrameSeconds; the window's id.
    std::string expectWindowShows(const std::string& png) {
        std::string why = "no window named tessel";
        auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(fd::scaledTimeout(kFrameSeconds))) {
            std::string window = windowId();
            if (!window.empty()) why = compareWindow(window, png);
            if (!window.empty() && why.empty()) return window;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        ADD_FAILURE() << "the window does not show " << png << ": " << why;
        return "";
    }

    void click(const std::string& window, Located at) {
        int status = 0;
        std::string out = Child::run({"xdotool", "mousemove", "--window", window,
                                      std::to_string(int(std::lround(at.x * kWindowScale))),
                                      std::to_string(int(std::lround(at.y * kWindowScale))), "click", "1"},
                                     status);
        EXPECT_EQ(status, 0) << out;
    }

    fs::path dir;
    Child xvfb, app;
    std::string output;
};

TEST_F(WindowTest, ClicksAndTypesInTheRealWindowWhosePixelsAreTheRenderersPictures) {
    std::string display = startXvfb();
    if (display.empty()) GTEST_SKIP() << "Xvfb cannot start here (is the xvfb package installed?)";
    setenv("DISPLAY", (":" + display).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");

    // The app's guest desk: a tab tap asks the guest to log in; the alert's "取消" closes it.
    std::string first = (dir / "first.png").string(), second = (dir / "second.png").string();
    std::string script = (dir / "window.scenario").string();
    std::ofstream(script) << "wait-for text \"消息\" timeout 120\n"
                             "locate text \"消息\"\n"
                             "screenshot \"" << first << "\"\n"
                             "wait-for text \"您需要登录，才能使用该功能！\" timeout 120\n"
                             "locate text \"取消\"\n"
                             "screenshot \"" << second << "\"\n"
                             "wait-gone text \"您需要登录，才能使用该功能！\" timeout 120\n"
                             "show-alert input \"Name\" \"Type a name\" \"OK\"\n"
                             "wait-for text \"Zoe\" timeout 20\n"
                             "tap text \"OK\"\n"
                             "stop\n";
    // The servers' addresses are on port 0, where nothing listens, so the app's requests fail at once.
    std::string config = (dir / "tessel.json").string();
    std::ofstream(config) << peer::localServerSettings();
    ASSERT_FALSE(tesselProgram().empty()) << "TESSEL_PROGRAM is not set";
    // A position, so that no alert about switched-off location services covers the guest desk.
    ASSERT_TRUE(app.start({tesselProgram(), "--home", (dir / "home").string(), "--no-local-peers", "--config", config,
                           "--window-scale", std::to_string(kWindowScale), "--position", "39.915,116.404", "--log",
                           "--script", script},
                          true, -1, (dir / "tessel.log").string()));

    Located tab = located(awaitLine("line 2 ok:", kStartSeconds));
    awaitLine("line 3 ok:", kStartSeconds);
    ASSERT_FALSE(HasFailure());
    std::string window = expectWindowShows(first);
    ASSERT_FALSE(window.empty());
    // The wheel over a tab drags and lets go without tapping it: no request to log in.
    int status = 0;
    std::string said = Child::run({"xdotool", "mousemove", "--window", window,
                                   std::to_string(int(std::lround(tab.x * kWindowScale))),
                                   std::to_string(int(std::lround(tab.y * kWindowScale))), "click", "5"},
                                  status);
    EXPECT_EQ(status, 0) << said;
    ASSERT_TRUE(awaitLog("window wheel: drag ended")) << "the wheel's drag never ended\n" << output;
    window = expectWindowShows(first);
    ASSERT_FALSE(window.empty());
    click(window, tab);

    awaitLine("line 4 ok:", kStartSeconds);
    Located cancel = located(awaitLine("line 5 ok:", kStartSeconds));
    awaitLine("line 6 ok:", kStartSeconds);
    ASSERT_FALSE(HasFailure());
    window = expectWindowShows(second);
    ASSERT_FALSE(window.empty());
    click(window, cancel);

    // The keyboard types into the focused field; Backspace deletes.
    awaitLine("line 8 ok:", kStartSeconds);
    ASSERT_FALSE(HasFailure());
    // Whether the keys arrived is the scenario's wait-for; xdotool's word goes with its output.
    // The window library takes a focus change only some 200 ms after it arrives and drops keys
    // typed before that, so the keys wait until the app's log says the window has the keyboard.
    said = Child::run({"xdotool", "windowfocus", "--sync", window}, status);
    if (status == 0) ASSERT_TRUE(awaitKeyboard()) << "the window never took the keyboard\n" << output;
    // Each in a call of its own: a chained "type" can take the words after it as more text.
    if (status == 0) said += Child::run({"xdotool", "type", "--delay", "30", "Zoex"}, status);
    if (status == 0) said += Child::run({"xdotool", "key", "BackSpace"}, status);
    output += "xdotool (exit " + std::to_string(status) + "): " + said + "\n";

    awaitLine("scenario: 11 steps done, stopped", kStartSeconds);
    EXPECT_EQ(app.waitExit(fd::scaledTimeout(kStartSeconds)), 0) << output;
}

}  // namespace
