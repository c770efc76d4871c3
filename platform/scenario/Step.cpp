/*
 * Puts a target into short readable words, one form for each kind, with its name or numbers added
 * where the kind has them.
 */
#include "scenario/Step.h"

#include <cstdio>

namespace scenario {

std::string Target::describe() const {
    if (uncovered) {
        // The copy has the flag cleared, so the nested call goes on to the switch instead of
        // recursing for ever.
        Target shown = *this;
        shown.uncovered = false;
        return "uncovered " + shown.describe();
    }
    switch (kind) {
    case Kind::Text: return "text \"" + name + "\"";
    case Kind::Label: return "label \"" + name + "\"";
    case Kind::Picture: return "picture \"" + name + "\"";
    case Kind::Image: return "image \"" + name + "\"";
    case Kind::Control: {
        std::string out = "control " + name;
        // The first control goes without a number; index 2 adds " 2".
        if (index > 1) out += ' ' + std::to_string(index);
        return out;
    }
    case Kind::Point: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "point %g %g", x, y);
        return buf;
    }
    case Kind::Screen: return "screen " + name;
    case Kind::Connection: return "connection";
    case Kind::Answers: return "answers";
    case Kind::Keyboard: return "keyboard";
    }
    return "";
}

}  // namespace scenario
