/*
 * Checks how one line of a scenario script becomes a Step, and which message comes back when it
 * can't. parseLine takes the text and a line number and returns a result holding either a step or
 * an error, so the tests look at the step first and the error second. parseScript splits a whole
 * text into lines, appends good steps and error messages to two separate vectors, and returns
 * false if a line failed. The error texts are compared word for word, so a change of wording in
 * the parser, or a new target in its lists, has to be matched in the tables here.
 */
#include "scenario/ScriptParser.h"

#include <gtest/gtest.h>

namespace {

using scenario::ScriptParser;
using scenario::Step;
using scenario::Target;

// Works in two passes: a table checks the kind and the main string of many step forms, then single
// lines check fields the table has no column for, such as index, seconds, dx, until and payload.
TEST(ScriptParserTest, ReadsEveryKindOfStep) {
    // One script line with what it should parse to. An empty name means the loop compares no
    // target for that row, so in rows such as "dump" the target value is only a filler.
    struct Case {
        const char* line;
        Step::Kind kind;
        Target::Kind target;
        const char* name;  // target name, text or path
    };
    // The literals are escaped twice, once for C++ and once for the script. The row for type holds
    // a backslash and an n in the script line, and the parser must turn that pair into a real
    // newline; likewise \" inside a quoted text yields a plain quote.
    const Case cases[] = {
        {"wait-for text \"登录\"", Step::Kind::WaitFor, Target::Kind::Text, "登录"},
        {"wait-for screen JobLoginViewController timeout 20", Step::Kind::WaitFor, Target::Kind::Screen, "JobLoginViewController"},
        {"wait-gone label \"spinner\"", Step::Kind::WaitGone, Target::Kind::Label, "spinner"},
        {"  tap text \"say \\\"hi\\\"\"  ", Step::Kind::Tap, Target::Kind::Text, "say \"hi\""},
        {"tap control Button 3", Step::Kind::Tap, Target::Kind::Control, "Button"},
        {"tap at 10 20.5", Step::Kind::Tap, Target::Kind::Point, ""},
        {"type \"line\\none\"", Step::Kind::Type, Target::Kind::Text, "line\none"},
        {"wait-for picture \"[图片消息]\" timeout 5", Step::Kind::WaitFor, Target::Kind::Picture, "[图片消息]"},
        {"drag label \"list\" by 0 -200", Step::Kind::Drag, Target::Kind::Label, "list"},
        {"hold text \"按住说话\" for 2.5", Step::Kind::Hold, Target::Kind::Text, "按住说话"},
        {"wait-for image \"userOnLine\"", Step::Kind::WaitFor, Target::Kind::Image, "userOnLine"},
        {"wait-for connection timeout 15", Step::Kind::WaitFor, Target::Kind::Connection, ""},
        {"wait-gone answers", Step::Kind::WaitGone, Target::Kind::Answers, ""},
        {"wait-gone keyboard", Step::Kind::WaitGone, Target::Kind::Keyboard, ""},
        {"wait-for uncovered text \"分组\" timeout 5", Step::Kind::WaitFor, Target::Kind::Text, "分组"},
        {"screenshot \"/tmp/a b.png\"", Step::Kind::Screenshot, Target::Kind::Text, "/tmp/a b.png"},
        {"dump", Step::Kind::Dump, Target::Kind::Text, ""},
        {"locate control TextField", Step::Kind::Locate, Target::Kind::Control, "TextField"},
        {"background", Step::Kind::Background, Target::Kind::Text, ""},
        {"inactive", Step::Kind::Inactive, Target::Kind::Text, ""},
        {"active", Step::Kind::Active, Target::Kind::Text, ""},
        {"camera picture \"/tmp/a b.png\"", Step::Kind::Camera, Target::Kind::Text, "/tmp/a b.png"},
        {"photos deny", Step::Kind::Photos, Target::Kind::Text, ""},
        {"longest-task", Step::Kind::LongestTask, Target::Kind::Text, ""},
        {"stop", Step::Kind::Stop, Target::Kind::Text, ""},
    };
    for (const auto& c : cases) {
        // The 7 is arbitrary: it must come back unchanged in step->line, which shows that the
        // number is the caller's and not counted by parseLine.
        auto r = ScriptParser::parseLine(c.line, 7);
        // ASSERT rather than EXPECT, because the lines below dereference the step; a failed parse
        // ends the test here and prints the parser's own message.
        ASSERT_TRUE(r.step) << c.line << ": " << r.error;
        EXPECT_EQ(r.step->kind, c.kind) << c.line;
        EXPECT_EQ(r.step->line, 7);
        // These kinds act on a string and not on something on screen, so their argument lands in
        // step->text and target.name is not looked at.
        if (c.kind == Step::Kind::Type || c.kind == Step::Kind::Screenshot || c.kind == Step::Kind::Camera) {
            EXPECT_EQ(r.step->text, c.name) << c.line;
        } else if (*c.name) {
            EXPECT_EQ(r.step->target.kind, c.target) << c.line;
            EXPECT_EQ(r.step->target.name, c.name) << c.line;
        }
    }
    // "uncovered" is a flag on the target and leaves kind and name as they are: the table expects
    // Text and "分组" for the same wording.
    EXPECT_TRUE(ScriptParser::parseLine("wait-for uncovered text \"分组\"", 1).step->target.uncovered);
    EXPECT_FALSE(ScriptParser::parseLine("wait-for text \"分组\"", 1).step->target.uncovered);
    // The number after a control's name selects which one, counting from 1; it is not a repeat
    // count, hence twice stays false.
    auto control = ScriptParser::parseLine("tap control Button 3", 1);
    EXPECT_EQ(control.step->target.index, 3);
    EXPECT_FALSE(control.step->twice);
    auto twice = ScriptParser::parseLine("tap text \"返回\" twice", 1);
    ASSERT_TRUE(twice.step) << twice.error;
    EXPECT_TRUE(twice.step->twice);
    EXPECT_EQ(twice.step->target.name, "返回");
    EXPECT_FALSE(ScriptParser::parseLine("tap text \"a\" thrice", 1).step);
    auto at = ScriptParser::parseLine("tap at 10 20.5", 1);
    EXPECT_EQ(at.step->target.x, 10);
    EXPECT_EQ(at.step->target.y, 20.5);
    auto wait = ScriptParser::parseLine("wait-for screen X timeout 20", 1);
    EXPECT_EQ(wait.step->seconds, 20);
    // Without a timeout clause a waiting step gets 10 seconds.
    EXPECT_EQ(ScriptParser::parseLine("wait-gone text \"a\"", 1).step->seconds, 10);
    // Distances may be negative, unlike time-outs and hold times, which the next test expects to
    // be refused.
    auto drag = ScriptParser::parseLine("drag at 5 6 by -1 2", 1);
    EXPECT_EQ(drag.step->dx, -1);
    EXPECT_EQ(drag.step->dy, 2);
    EXPECT_FALSE(drag.step->until);
    // The until clause adds a second target to the drag, and the timeout after it goes into the
    // step's seconds. Without the clause, until stays empty, so it is asserted before it is
    // dereferenced.
    auto until = ScriptParser::parseLine("drag at 160 400 by 0 -300 until text \"精选\" timeout 15", 1);
    ASSERT_TRUE(until.step) << until.error;
    EXPECT_EQ(until.step->dy, -300);
    ASSERT_TRUE(until.step->until);
    EXPECT_EQ(until.step->until->kind, Target::Kind::Text);
    EXPECT_EQ(until.step->until->name, "精选");
    EXPECT_EQ(until.step->seconds, 15);
    // A drag with until but no timeout falls back to the same 10 seconds as a wait.
    EXPECT_EQ(ScriptParser::parseLine("drag text \"a\" by 0 -1 until label \"b\"", 1).step->seconds, 10);
    // For a hold, seconds carries the "for" duration instead of a time-out.
    auto hold = ScriptParser::parseLine("hold label \"voice\" for 2.5", 1);
    EXPECT_EQ(hold.step->seconds, 2.5);
    auto url = ScriptParser::parseLine("open-url \"tjob://a?b=1\" from com.Qv.OvPinlet", 1);
    ASSERT_TRUE(url.step) << url.error;
    EXPECT_EQ(url.step->text, "tjob://a?b=1");
    EXPECT_EQ(url.step->fromApplication, "com.Qv.OvPinlet");
    auto link = ScriptParser::parseLine("follow-link tjob:resume", 1);
    ASSERT_TRUE(link.step) << link.error;
    EXPECT_EQ(link.step->kind, Step::Kind::FollowLink);
    EXPECT_EQ(link.step->text, "tjob:resume");
    auto key = ScriptParser::parseLine("key backspace", 1);
    EXPECT_EQ(key.step->key, ui::Key::Backspace);
    // words keeps the script's order: title, message, then the buttons. The optional word "input"
    // stands before the title, unquoted, which is how it differs from a title reading "input".
    auto alert = ScriptParser::parseLine("show-alert \"T\" \"M\" \"OK\" \"No\"", 1);
    EXPECT_EQ(alert.step->words, (std::vector<std::string>{"T", "M", "OK", "No"}));
    EXPECT_FALSE(alert.step->withInput);
    EXPECT_TRUE(ScriptParser::parseLine("show-alert input \"T\" \"M\" \"OK\"", 1).step->withInput);
    // The payload runs to the end of the line, spaces included, and is parsed as JSON. Its content
    // value is itself JSON text held in a string, so one level of escaping is removed and
    // {"biz":"x y"} remains, while source keeps the line as written.
    auto push = ScriptParser::parseLine("push tap {\"type\": \"zp\", \"content\": \"{\\\"biz\\\":\\\"x y\\\"}\"}", 1);
    ASSERT_TRUE(push.step) << push.error;
    EXPECT_EQ(push.step->pushWay, Step::PushWay::Tap);
    EXPECT_EQ(push.step->payload["content"], "{\"biz\":\"x y\"}");
    EXPECT_EQ(push.step->source, "push tap {\"type\": \"zp\", \"content\": \"{\\\"biz\\\":\\\"x y\\\"}\"}");
}

// Each row pairs a bad line with the exact message expected for it.
TEST(ScriptParserTest, SaysWhatIsWrongWithABadLine) {
    // The targets listed in a message depend on the step: wait-for also offers screen, connection,
    // answers and keyboard, while tap, and the until clause of a drag, do not. An unquoted word
    // ends at a space, so "screenshot /tmp/a b.png" takes /tmp/a as the file and reports b.png as
    // left over. "wait nan" must fail as not being a number, though common C and C++ number
    // parsers accept nan.
    const std::pair<const char*, const char*> cases[] = {
        {"tapp text \"a\"", "unknown step \"tapp\""},
        {"tap", "expected a target (text, label, picture, image, control, at)"},
        {"tap text a", "expected the text in double quotes"},
        {"tap text \"a", "a quoted text is not closed"},
        {"tap text \"a\\t\"", "unknown escape \\t (use \\\", \\\\ or \\n)"},
        {"tap screen X", "unknown target \"screen\" (use text, label, picture, image, control, at)"},
        {"wait-for nothing \"x\"", "unknown target \"nothing\" (use text, label, picture, image, control, at, screen, connection, answers, keyboard)"},
        {"tap answers", "unknown target \"answers\" (use text, label, picture, image, control, at)"},
        {"wait-for uncovered screen X", "unknown target \"screen\" (use text, label, picture, image, control, at)"},
        {"wait-gone uncovered at 1 2", "uncovered takes a view: text, label, picture, image or control"},
        {"tap uncovered text \"a\"", "unknown target \"uncovered\" (use text, label, picture, image, control, at)"},
        {"wait-for connection \"x\"", "unexpected \"x\" at the end"},
        {"wait-for image dot", "expected the image's name in double quotes"},
        {"tap control Button 0", "the control's number counts from 1"},
        {"tap at 1", "expected y (a number)"},
        {"wait-for text \"a\" timeout -1", "a time-out cannot be negative"},
        {"wait-for text \"a\" soon", "unexpected \"soon\" at the end"},
        {"wait", "expected the seconds to wait (a number)"},
        {"wait -2", "cannot wait a negative time"},
        {"wait nan", "expected the seconds to wait (a number)"},
        {"drag text \"a\" 0 10", "expected \"by DX DY\""},
        {"drag at 1 2 by 0 -3 until", "expected a target (text, label, picture, image, control, at)"},
        {"drag at 1 2 by 0 -3 until screen X", "unknown target \"screen\" (use text, label, picture, image, control, at)"},
        {"drag at 1 2 by 0 -3 until text \"a\" soon", "unexpected \"soon\" at the end"},
        {"hold text \"a\" 2", "expected \"for S\" (seconds)"},
        {"hold text \"a\" for", "expected the seconds to hold (a number)"},
        {"hold text \"a\" for -1", "cannot hold a negative time"},
        {"key escape", "unknown key \"escape\" (use return or backspace)"},
        {"push", "push needs a way: launch, tap or arrive"},
        {"push later {}", "push needs a way: launch, tap or arrive"},
        {"push tap", "push tap needs a payload (a JSON object)"},
        {"push arrive [1,2]", "the payload is not a JSON object"},
        {"push arrive {\"type\":", "the payload is not a JSON object"},
        {"screenshot", "expected the PNG file to write"},
        {"screenshot /tmp/a b.png", "unexpected \"b.png\" at the end"},
        {"open-url", "expected the URL"},
        {"open-url x from", "expected the opening app's bundle identifier"},
        {"open-url x by y", "unexpected \"by\" at the end"},
        {"follow-link", "expected the link's URL"},
        {"follow-link a b", "unexpected \"b\" at the end"},
        {"show-alert \"T\" \"M\"", "show-alert needs a title, a message and at least one button"},
        {"show-alert \"T\" M \"OK\"", "expected the title, message and buttons in double quotes"},
        {"stop now", "unexpected \"now\" at the end"},
        {"camera", "expected on, off or picture FILE"},
        {"camera flash", "unknown camera setting \"flash\" (use on, off or picture FILE)"},
        {"camera picture", "expected the picture file"},
        {"camera off now", "unexpected \"now\" at the end"},
        {"photos maybe", "unknown photo access \"maybe\" (use allow, deny or restrict)"},
        {"position 31.2", "expected the longitude (a number)"},
        {"position 91 10", "a latitude is within ±90 and a longitude within ±180 degrees"},
        {"position fail now", "unexpected \"now\" at the end"},
        {"place 31.2 121.5", "expected the street address in double quotes"},
        {"place 31.2 \"A\"", "expected the longitude (a number)"},
        {"place 31.2 200 \"A\"", "a latitude is within ±90 and a longitude within ±180 degrees"},
        {"place 31.2 121.5 \"A\" B", "unexpected \"B\" at the end"},
    };
    for (const auto& [line, error] : cases) {
        auto r = ScriptParser::parseLine(line, 1);
        // EXPECT lets the loop go on after a mismatch, so one run reports all the rows that
        // differ.
        EXPECT_FALSE(r.step) << line;
        EXPECT_EQ(r.error, error) << line;
    }
}

// A bad line doesn't stop the parse: later lines are still read, and good steps are kept beside
// the errors.
TEST(ScriptParserTest, AWholeScriptListsEveryBadLine) {
    std::vector<Step> steps;
    std::vector<std::string> errors;
    EXPECT_FALSE(ScriptParser::parseScript("# start\n\ntap text \"a\"\r\nfly\nwait 1\nstop x", steps, errors));
    // The "line N: " prefix is added for whole scripts; parseLine on its own returns the bare
    // message.
    EXPECT_EQ(errors, (std::vector<std::string>{"line 4: unknown step \"fly\"", "line 6: unexpected \"x\" at the end"}));
    // Must hold before steps[0] and steps[1] are read.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].line, 3);
    // The carriage return is not part of source.
    EXPECT_EQ(steps[0].source, "tap text \"a\"");
    EXPECT_EQ(steps[1].line, 5);
}

}  // namespace
