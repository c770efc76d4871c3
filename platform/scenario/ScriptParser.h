#pragma once

#include "scenario/Step.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

// Reads scenario lines. One step per line; blank lines and lines starting with '#' are
// skipped. Texts are in double quotes (\" and \\ inside); numbers are in points or seconds.
//
//   wait-for TARGET [timeout S]     until TARGET shows (default time-out 10 s; on the real clock
//                                   times TESSEL_TIMEOUT_FACTOR, see fd::timeoutFactor)
//   wait-gone TARGET [timeout S]    until TARGET no longer shows
//   tap TARGET [twice]              TARGET: text "T" | label "L" | picture "L" | image "NAME" |
//                                   control TYPE [N] | at X Y
//                                   (picture: an image view labelled L that shows a picture of its
//                                   own, not one of the resources' images nor an empty one;
//                                   image: an image view that shows the resources' image NAME);
//                                   twice: a second tap at once, with no time between (a double tap)
//   type "TEXT"                     into the focused text field or text view
//   key return|backspace
//   drag TARGET by DX DY [until TARGET2 [timeout S]]
//                                   with until: drags again from the same point while TARGET2 does
//                                   not show (a row that comes below a list's end later), until it
//                                   shows (time-out as wait-for's)
//   hold TARGET for S               a finger rests on it for S seconds (never scaled), then lifts
//   wait S                          lets S seconds pass (never scaled)
//   push launch|tap|arrive JSON     a remote notification payload (a JSON object)
//   background | foreground
//   inactive | active               the notification centre pulled down and up again
//   open-url URL [from APP]         another app (bundle identifier APP) opens this one with URL
//   follow-link URL                 the web page on screen follows a link to URL, as a tap on it would
//   screenshot FILE                 a PNG of the key window
//   dump [FILE]                     the view tree as text
//   locate TARGET                   prints where TARGET is, in window points
//   show-alert [input] "TITLE" "MESSAGE" "BUTTON"...   (input: with a focused text field)
//   camera on | off | picture FILE  the device has a camera or not; what it photographs next
//   photos allow | deny | restrict  the app's access to the photo library
//   position LAT LON | fail         the running location services report this position (degrees), or fail
//   place LAT LON "ADDRESS"         the device is here: location services report it, geocoding answers the address
//   longest-task                    the longest main-loop tasks since the previous longest-task
//                                   (the first starts keeping them)
//   stop                            ends the app
//
// Waiting steps also take as TARGET:
//   screen NAME                     a view controller class on screen
//   connection                      the app's messaging connection is logged in (wait-gone: it is not)
//   answers                         nothing the app sent awaits its answer: no HTTP request in flight,
//                                   nothing on the messaging connection unwritten or unanswered
//                                   (wait-gone: something does)
//   keyboard                        the on-screen keyboard is up (wait-gone: it is down), which
//                                   nothing on screen draws
//   uncovered TARGET                a view TARGET (not at X Y) shows with its middle uncovered, where a
//                                   tap would reach it (a side of a screen brought in front of another)
class ScriptParser {
public:
    struct Result {
        std::optional<Step> step;  // none for blank lines, comments and errors
        std::string error;         // why the line is not a step
    };
    static Result parseLine(std::string_view line, int lineNumber);

    // Every step of a whole script; false with one message per bad line otherwise.
    static bool parseScript(std::string_view text, std::vector<Step>& steps, std::vector<std::string>& errors);
};

}  // namespace scenario
