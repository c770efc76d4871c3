#pragma once

#include "foundation/Value.h"
#include "ui/KeyInput.h"

#include <optional>
#include <string>
#include <vector>

namespace scenario {

// What a step looks for or acts on.
struct Target {
    // Connection and Answers are states of the app's talk with its servers, Keyboard the on-screen
    // keyboard's, not views (waiting steps only).
    enum class Kind { Text, Label, Picture, Image, Control, Point, Screen, Connection, Answers, Keyboard };
    Kind kind = Kind::Text;
    std::string name;  // the text, accessibility label (of a label or picture), image name, control type or screen class
    int index = 1;     // the n-th visible control of the type (1 = first)
    double x = 0, y = 0;  // a point of the window, in points
    bool uncovered = false;  // waiting steps: shows with its middle uncovered, where a tap would reach it

    std::string describe() const;
};

// One line of a scenario (see ScriptParser.h for the format).
struct Step {
    enum class Kind {
        WaitFor, WaitGone, Tap, Type, Key, Drag, Hold, Wait, Push, Background, Foreground, Inactive, Active,
        OpenUrl, FollowLink, PageLoaded, PageFailed, Screenshot, Dump, Locate, ShowAlert, Camera, Photos, Position,
        Place, LongestTask, Stop
    };
    enum class PushWay { Launch, Tap, Arrive };

    Kind kind = Kind::Stop;
    int line = 0;
    std::string source;  // the line as written, trimmed

    Target target;
    std::string text;                // typed text, file path, URL, followed link, street address
    std::string fromApplication;     // the app that opens a URL (bundle identifier)
    std::vector<std::string> words;  // alert title, message and buttons; camera and photos settings
    bool withInput = false;          // the alert has a text field
    bool twice = false;              // a tap: two taps with no time between them
    ui::Key key = ui::Key::Return;
    double dx = 0, dy = 0;           // drag distance in points
    std::optional<Target> until;     // a drag repeated until this shows
    double seconds = 0;              // wait, hold; time-out of waiting steps and of a drag's until
    double latitude = 0, longitude = 0;  // position and place; words {"fail"} for a failure to locate
    PushWay pushWay = PushWay::Arrive;
    fd::Value payload;
};

}  // namespace scenario
