/*
 * Turns script text into steps, one line at a time. A line's first word picks the kind of step;
 * the rest is split into tokens that a LineReader consumes from left to right, except for push,
 * whose JSON payload is read from the raw text. The reader writes its complaint straight into the
 * line's result, so a line yields a step, an error, or neither when it is blank or a comment. A
 * bad line does not stop the script: its error is collected with its line number and parsing goes
 * on.
 */
#include "scenario/ScriptParser.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace scenario {

namespace {

// In seconds, for steps that take a time-out but do not state one.
constexpr double kDefaultTimeout = 10;

// The quoted flag outlives the quotes, so that a quoted "timeout" or "5" stays a text and is not
// taken for a keyword or a number.
struct Token {
    std::string text;
    bool quoted = false;
};

// The result points into the caller's text and lives no longer than it. Dropping the carriage
// return lets scripts with Windows line ends parse the same way.
std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Words and quoted texts; false (and why) for an unterminated quote or a bad escape.
bool tokenize(std::string_view s, std::vector<Token>& out, std::string& error) {
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t') {
            ++i;
            continue;
        }
        Token t;
        // A quote opens a text only at the start of a token: ab"c is one plain word holding a
        // quote, while "a"b gives the quoted text a and then the word b.
        if (s[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < s.size()) {
                char c = s[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    // A backslash as the last character leaves closed false, so the line is
                    // reported as an unclosed text.
                    if (i >= s.size()) break;
                    char n = s[i++];
                    if (n == 'n') t.text += '\n';
                    else if (n == '"' || n == '\\') t.text += n;
                    else {
                        error = std::string("unknown escape \\") + n + " (use \\\", \\\\ or \\n)";
                        return false;
                    }
                    continue;
                }
                t.text += c;
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
        } else {
            while (i < s.size() && s[i] != ' ' && s[i] != '\t') t.text += s[i++];
        }
        out.push_back(std::move(t));
    }
    return true;
}

// The whole token must be a number, so 5s is refused, and so are inf and nan, which strtod itself
// accepts. The output may be written even when the result is false, so it counts only after true.
bool number(const Token& t, double& out) {
    if (t.quoted || t.text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(t.text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// A cursor over one line's tokens. Its reading methods return false after recording why, so calls
// chained with && stop at the first failure, and a failed single-token read leaves the cursor
// where it was. The error is held by reference and must outlive the reader.
class LineReader {
public:
    LineReader(std::vector<Token> tokens, std::string& error) : t_(std::move(tokens)), error_(error) {}

    bool done() const { return at_ >= t_.size(); }
    // Keeps the first reason, which lies closest to the actual mistake, and returns false so that
    // callers can hand the result straight on.
    bool fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return false;
    }
    bool quoted(std::string& out, const char* what) {
        if (done() || !t_[at_].quoted) return fail(std::string("expected ") + what + " in double quotes");
        out = t_[at_++].text;
        return true;
    }
    // Takes a quoted token as well as a plain one, so a file name with spaces can be given in
    // quotes.
    bool word(std::string& out, const char* what) {
        if (done()) return fail(std::string("expected ") + what);
        out = t_[at_++].text;
        return true;
    }
    bool num(double& out, const char* what) {
        if (done() || !number(t_[at_], out)) return fail(std::string("expected ") + what + " (a number)");
        ++at_;
        return true;
    }
    bool peekWord(const char* w) const { return !done() && !t_[at_].quoted && t_[at_].text == w; }
    // Makes no check for the end of the line, so it is called only after peekWord has found a
    // token.
    void skip() { ++at_; }
    // The word W, which must come next.
    bool keyword(const char* w, const std::string& expected) {
        if (!peekWord(w)) return fail(expected);
        skip();
        return true;
    }
    // Closes each step that is read from tokens, so that leftover words are reported instead of
    // silently ignored.
    bool end() {
        if (!done()) return fail("unexpected \"" + t_[at_].text + "\" at the end");
        return true;
    }

    // text "T" | label "L" | picture "L" | image "NAME" | control TYPE [N] | at X Y, and when waiting
    // screen NAME | connection | answers | keyboard
    bool target(Target& out, bool screens) {
        // The screens flag admits the kinds that can only be waited for. Without it they fall
        // through to the unknown target error, whose list of choices leaves them out too.
        std::string kind;
        if (!word(kind, "a target (text, label, picture, image, control, at)")) return false;
        if (kind == "text") {
            out.kind = Target::Kind::Text;
            return quoted(out.name, "the text");
        }
        if (kind == "label") {
            out.kind = Target::Kind::Label;
            return quoted(out.name, "the accessibility label");
        }
        if (kind == "picture") {
            out.kind = Target::Kind::Picture;
            return quoted(out.name, "the picture's accessibility label");
        }
        if (kind == "image") {
            out.kind = Target::Kind::Image;
            return quoted(out.name, "the image's name");
        }
        if (kind == "control") {
            out.kind = Target::Kind::Control;
            if (!word(out.name, "a control type (Button, Switch, TextField, ...)")) return false;
            double n = 0;
            // The number is optional, and a token that is not one is left for the caller: in "tap
            // control Button twice" the word twice is read by the tap step. Without a number the
            // target keeps its default index.
            if (!done() && number(t_[at_], n)) {
                // Refuses 0, negatives and fractions such as 1.5, because visibleMatches subtracts
                // 1 from the index to find the view.
                if (n < 1 || n != std::floor(n)) return fail("the control's number counts from 1");
                out.index = int(n);
                ++at_;
            }
            return true;
        }
        if (kind == "at") {
            out.kind = Target::Kind::Point;
            return num(out.x, "x") && num(out.y, "y");
        }
        if (kind == "screen" && screens) {
            out.kind = Target::Kind::Screen;
            return word(out.name, "a screen's class name");
        }
        if (kind == "connection" && screens) {
            out.kind = Target::Kind::Connection;
            return true;
        }
        if (kind == "answers" && screens) {
            out.kind = Target::Kind::Answers;
            return true;
        }
        if (kind == "keyboard" && screens) {
            out.kind = Target::Kind::Keyboard;
            return true;
        }
        return fail("unknown target \"" + kind + "\" (use text, label, picture, image, control, at" +
                    (screens ? ", screen, connection, answers, keyboard)" : ")"));
    }

    // A waiting step's target, which may be "uncovered" TARGET (a view: text, label, picture,
    // image or control).
    bool uncoveredTarget(Target& out) {
        if (!peekWord("uncovered")) return target(out, true);
        skip();
        // Passing false refuses screen, connection, answers and keyboard as unknown targets. A
        // point still parses, so it is turned away separately below.
        if (!target(out, false)) return false;
        if (out.kind == Target::Kind::Point) return fail("uncovered takes a view: text, label, picture, image or control");
        out.uncovered = true;
        return true;
    }

    bool timeout(double& out) {
        // Set before looking for the keyword, so the caller gets a usable value when the line
        // names no time-out. Zero is allowed.
        out = kDefaultTimeout;
        if (peekWord("timeout")) {
            skip();
            if (!num(out, "the time-out in seconds")) return false;
            if (out < 0) return fail("a time-out cannot be negative");
        }
        return true;
    }

private:
    std::vector<Token> t_;
    size_t at_ = 0;
    std::string& error_;
};

// Built once, on first use. A new step needs an entry here and a case in parseLine's switch: with
// the entry alone, ok would stay false and the line would give neither a step nor an error.
const std::map<std::string, Step::Kind>& stepNames() {
    static const std::map<std::string, Step::Kind> names = {
        {"wait-for", Step::Kind::WaitFor},     {"wait-gone", Step::Kind::WaitGone},
        {"tap", Step::Kind::Tap},              {"type", Step::Kind::Type},
        {"key", Step::Kind::Key},              {"drag", Step::Kind::Drag},
        {"hold", Step::Kind::Hold},
        {"wait", Step::Kind::Wait},            {"push", Step::Kind::Push},
        {"background", Step::Kind::Background}, {"foreground", Step::Kind::Foreground},
        {"inactive", Step::Kind::Inactive},    {"active", Step::Kind::Active},
        {"screenshot", Step::Kind::Screenshot}, {"dump", Step::Kind::Dump},
        {"locate", Step::Kind::Locate},        {"show-alert", Step::Kind::ShowAlert},
        {"open-url", Step::Kind::OpenUrl},     {"camera", Step::Kind::Camera},
        {"photos", Step::Kind::Photos},        {"position", Step::Kind::Position},
        {"follow-link", Step::Kind::FollowLink}, {"stop", Step::Kind::Stop},
        {"place", Step::Kind::Place},          {"page-loaded", Step::Kind::PageLoaded},
        {"page-failed", Step::Kind::PageFailed}, {"longest-task", Step::Kind::LongestTask},
    };
    return names;
}

// Works on the raw rest of the line because the tokenizer would strip the quotes that JSON needs.
// In push tap {"a": 1} the way is tap and everything after it is the payload, inner spaces
// included.
bool parsePush(std::string_view rest, Step& step, std::string& error) {
    rest = trim(rest);
    size_t space = rest.find_first_of(" \t");
    std::string way(rest.substr(0, space));
    if (way == "launch") step.pushWay = Step::PushWay::Launch;
    else if (way == "tap") step.pushWay = Step::PushWay::Tap;
    else if (way == "arrive") step.pushWay = Step::PushWay::Arrive;
    else {
        error = "push needs a way: launch, tap or arrive";
        return false;
    }
    std::string_view json = space == std::string_view::npos ? std::string_view() : trim(rest.substr(space));
    if (json.empty()) {
        error = "push " + way + " needs a payload (a JSON object)";
        return false;
    }
    auto value = fd::parseJson(json);
    // Valid JSON of another type, such as an array or a number, is refused as well.
    if (!value || !value->is_object()) {
        error = "the payload is not a JSON object";
        return false;
    }
    step.payload = std::move(*value);
    return true;
}

}  // namespace

ScriptParser::Result ScriptParser::parseLine(std::string_view line, int lineNumber) {
    Result result;
    std::string_view s = trim(line);
    // Blank lines and comments return with neither a step nor an error. A # counts as a comment
    // only at the start of the line, so it may appear inside a step's texts or URL.
    if (s.empty() || s.front() == '#') return result;
    Step step;
    step.line = lineNumber;
    step.source = std::string(s);
    size_t space = s.find_first_of(" \t");
    std::string name(s.substr(0, space));
    auto found = stepNames().find(name);
    if (found == stepNames().end()) {
        result.error = "unknown step \"" + name + "\"";
        return result;
    }
    step.kind = found->second;
    std::string_view rest = space == std::string_view::npos ? std::string_view() : s.substr(space);
    // Must come before tokenize, which would split the payload and could reject its escapes.
    if (step.kind == Step::Kind::Push) {
        if (parsePush(rest, step, result.error)) result.step = std::move(step);
        return result;
    }
    std::vector<Token> tokens;
    if (!tokenize(rest, tokens, result.error)) return result;
    // The reader and the result share one error string; show-alert below relies on that to learn
    // whether reading failed.
    LineReader r(std::move(tokens), result.error);
    bool ok = false;
    switch (step.kind) {
    case Step::Kind::WaitFor:
    case Step::Kind::WaitGone:
        ok = r.uncoveredTarget(step.target) && r.timeout(step.seconds) && r.end();
        break;
    case Step::Kind::Tap:
        ok = r.target(step.target, false);
        // Tested only after the target has parsed, so twice is looked for right behind it.
        if (ok && r.peekWord("twice")) {
            step.twice = true;
            r.skip();
        }
        ok = ok && r.end();
        break;
    case Step::Kind::Locate: ok = r.target(step.target, false) && r.end(); break;
    case Step::Kind::Type: ok = r.quoted(step.text, "the text to type") && r.end(); break;
    case Step::Kind::Key: {
        std::string key;
        ok = r.word(key, "a key (return, backspace)");
        if (ok && key == "return") step.key = ui::Key::Return;
        else if (ok && key == "backspace") step.key = ui::Key::Backspace;
        else if (ok) ok = r.fail("unknown key \"" + key + "\" (use return or backspace)");
        ok = ok && r.end();
        break;
    }
    case Step::Kind::Drag:
        // A full example is: drag text "A" by 0 -200 until text "B" timeout 5. A time-out is read
        // only after until; without until, the word timeout is left over and end() rejects it.
        ok = r.target(step.target, false) && r.keyword("by", "expected \"by DX DY\"") && r.num(step.dx, "DX") &&
             r.num(step.dy, "DY");
        if (ok && r.peekWord("until")) {
            r.skip();
            // The optional target must exist before the reader can fill it in.
            step.until.emplace();
            ok = r.target(*step.until, false) && r.timeout(step.seconds);
        }
        ok = ok && r.end();
        break;
    case Step::Kind::Hold:
        ok = r.target(step.target, false) && r.keyword("for", "expected \"for S\" (seconds)") &&
             r.num(step.seconds, "the seconds to hold") && r.end();
        // The sign is checked once the line has parsed, so a syntax error is reported first.
        if (ok && step.seconds < 0) ok = r.fail("cannot hold a negative time");
        break;
    case Step::Kind::Wait:
        ok = r.num(step.seconds, "the seconds to wait") && r.end();
        if (ok && step.seconds < 0) ok = r.fail("cannot wait a negative time");
        break;
    case Step::Kind::OpenUrl:
        ok = r.word(step.text, "the URL");
        if (ok && r.peekWord("from")) {
            r.skip();
            ok = r.word(step.fromApplication, "the opening app's bundle identifier");
        }
        ok = ok && r.end();
        break;
    case Step::Kind::FollowLink: ok = r.word(step.text, "the link's URL") && r.end(); break;
    case Step::Kind::Screenshot: ok = r.word(step.text, "the PNG file to write") && r.end(); break;
    case Step::Kind::Dump:
        // The file is optional: with no tokens left the text is not touched, and one word is taken
        // as the file.
        ok = (r.done() || r.word(step.text, "a file")) && r.end();
        break;
    case Step::Kind::ShowAlert:
        if (r.peekWord("input")) {
            step.withInput = true;
            r.skip();
        }
        // Reads quoted texts to the end of the line. A plain word stops the loop after quoted()
        // has recorded the error, which is why success is read from the error string below.
        while (!r.done()) {
            std::string w;
            if (!r.quoted(w, "the title, message and buttons")) break;
            step.words.push_back(std::move(w));
        }
        ok = result.error.empty();
        // The first text is the title, the second the message and the rest are buttons, so "T" "M"
        // "OK" is the shortest alert accepted.
        if (ok && step.words.size() < 3) ok = r.fail("show-alert needs a title, a message and at least one button");
        break;
    case Step::Kind::Camera: {
        std::string what;
        ok = r.word(what, "on, off or picture FILE");
        // Only picture takes a second word, kept in the step's text; after on or off, a further
        // word is rejected by end().
        if (ok && what == "picture") ok = r.word(step.text, "the picture file");
        else if (ok && what != "on" && what != "off") ok = r.fail("unknown camera setting \"" + what + "\" (use on, off or picture FILE)");
        ok = ok && r.end();
        step.words = {what};
        break;
    }
    case Step::Kind::Photos: {
        std::string access;
        ok = r.word(access, "allow, deny or restrict");
        if (ok && access != "allow" && access != "deny" && access != "restrict")
            ok = r.fail("unknown photo access \"" + access + "\" (use allow, deny or restrict)");
        ok = ok && r.end();
        step.words = {access};
        break;
    }
    case Step::Kind::Position:
        // The word fail replaces both coordinates and ends up in words, which is how the step
        // differs from one that gives a position.
        if (r.peekWord("fail")) {
            std::string fail;
            ok = r.word(fail, "fail") && r.end();
            step.words = {fail};
            break;
        }
        ok = r.num(step.latitude, "the latitude") && r.num(step.longitude, "the longitude") && r.end();
        // The limits themselves are allowed: 90 and -180 pass, 90.5 as a latitude does not.
        if (ok && (std::abs(step.latitude) > 90 || std::abs(step.longitude) > 180))
            ok = r.fail("a latitude is within ±90 and a longitude within ±180 degrees");
        break;
    case Step::Kind::Place:
        ok = r.num(step.latitude, "the latitude") && r.num(step.longitude, "the longitude") &&
             r.quoted(step.text, "the street address") && r.end();
        if (ok && (std::abs(step.latitude) > 90 || std::abs(step.longitude) > 180))
            ok = r.fail("a latitude is within ±90 and a longitude within ±180 degrees");
        break;
    case Step::Kind::Background:
    case Step::Kind::Foreground:
    case Step::Kind::Inactive:
    case Step::Kind::Active:
    case Step::Kind::PageLoaded:
    case Step::Kind::PageFailed:
    case Step::Kind::LongestTask:
    case Step::Kind::Stop: ok = r.end(); break;
    // Push has already returned above; the case only completes the switch.
    case Step::Kind::Push: break;
    }
    // A half-filled step is dropped here, so a result never holds a step together with an error.
    if (ok) result.step = std::move(step);
    return result;
}

// Good lines are appended even when others fail, so after false the steps are incomplete and only
// the errors are of use. Both vectors are added to, not cleared, and errors already in the list
// make the result false too.
bool ScriptParser::parseScript(std::string_view text, std::vector<Step>& steps, std::vector<std::string>& errors) {
    int lineNumber = 0;
    size_t at = 0;
    while (at <= text.size()) {
        size_t nl = text.find('\n', at);
        std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        ++lineNumber;
        auto result = parseLine(line, lineNumber);
        if (!result.error.empty()) errors.push_back("line " + std::to_string(lineNumber) + ": " + result.error);
        if (result.step) steps.push_back(std::move(*result.step));
        if (nl == std::string_view::npos) break;
        at = nl + 1;
    }
    return errors.empty();
}

}  // namespace scenario
