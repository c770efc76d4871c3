/*
 * Tests how FontMarkup turns texts with font tags into attributed strings, in a strict and a
 * lenient form. The helper described flattens a result into one line, so that text, colour and
 * size of each run can be compared at once. A tag that does not fit the form is expected to remain
 * in the output as plain text, never to be dropped. The second test feeds inputs of a megabyte and
 * counts runs instead of comparing texts.
 */
#include "base/screen/FontMarkup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using Form = FontMarkup::Form;

namespace {

// The styled text as "plain{styled|#rrggbb|size}plain" (size "-" when the markup set none).
std::string described(const ui::AttributedString& text) {
    std::string out;
    // Byte position up to which the text has been written out. The loop copies the plain text
    // before each run and the return adds the rest, which requires runs in ascending order without
    // overlap.
    size_t at = 0;
    const std::string& s = text.string();
    for (const auto& run : text.runs()) {
        // Run ranges are not counted in bytes, so they must be converted before they index the
        // UTF-8 string; with Chinese text the two differ.
        size_t from = text.byteOffset(run.range.location), to = text.byteOffset(run.range.end());
        out += s.substr(at, from - at);
        const auto& a = run.attributes;
        // Exactly fits "#RRGGBB" and the closing zero. "none" stays when the run has no colour.
        char color[8] = "none";
        // Components run from 0 to 1. Rounding matters, because a product such as 249.9999 would
        // lose a step if merely truncated.
        if (a.foreground)
            std::snprintf(color, sizeof color, "#%02X%02X%02X", int(std::lround(a.foreground->r * 255)),
                          int(std::lround(a.foreground->g * 255)), int(std::lround(a.foreground->b * 255)));
        std::string size = a.font ? std::to_string(int(a.font->pointSize)) : "-";
        out += "{" + s.substr(from, to - from) + "|" + color + "|" + size + "}";
        at = to;
    }
    return out + s.substr(at);
}

}  // namespace

TEST(FontMarkupTest, ReadsOnlyTheAppsOwnTagInEachForm) {
    // Strict wants the colour in single quotes and a size, bare or in single quotes. Lenient also
    // takes double quotes, no quotes, or no size. Both refuse unmatched quotes, a size of three
    // digits, a doubled space, short or named colours and upper-case tags. A size of 0 is accepted
    // but sets no font. After a refused tag the reading goes on inside it, so a good tag nested
    // there still works. An empty tag leaves no run, and "&amp;amp;" is unescaped once, to
    // "&amp;".
    const struct {
        std::string markup;
        std::string strict;   // as read by the chat
        std::string lenient;  // as read by the message lists
    } cases[] = {
        {"a<font color='#FA601C' size=13>5</font>b", "a{5|#FA601C|13}b", "a{5|#FA601C|13}b"},
        {"<font color='#808080' size='13'>x</font>", "{x|#808080|13}", "{x|#808080|13}"},
        {"<font color='#808080' size=\"13\">x</font>", "<font color='#808080' size=\"13\">x</font>", "{x|#808080|13}"},
        {"<font color='#808080' size='13>x</font>", "<font color='#808080' size='13>x</font>",
         "<font color='#808080' size='13>x</font>"},
        {"<font color='#808080'>x</font>", "<font color='#808080'>x</font>", "{x|#808080|-}"},
        {"<font color=\"#00ff00\">x</font>", "<font color=\"#00ff00\">x</font>", "{x|#00FF00|-}"},
        {"<font color=#00ff00 size=9>c</font>", "<font color=#00ff00 size=9>c</font>", "{c|#00FF00|9}"},
        {"<font color='#00ff00\">x</font>", "<font color='#00ff00\">x</font>", "<font color='#00ff00\">x</font>"},
        {"<font color='#111111' size=130>x</font>", "<font color='#111111' size=130>x</font>",
         "<font color='#111111' size=130>x</font>"},
        {"<font color='#111111' size=0>x</font>", "{x|#111111|-}", "{x|#111111|-}"},
        {"<font color='#111111' size=>x</font>", "<font color='#111111' size=>x</font>",
         "<font color='#111111' size=>x</font>"},
        {"<font color='#111111'  size=1>x</font>", "<font color='#111111'  size=1>x</font>",
         "<font color='#111111'  size=1>x</font>"},
        {"<font color='#f00' size=1>x</font>", "<font color='#f00' size=1>x</font>", "<font color='#f00' size=1>x</font>"},
        {"<font color='#11111G' size=1>x</font>", "<font color='#11111G' size=1>x</font>",
         "<font color='#11111G' size=1>x</font>"},
        {"<font color='red'>y</font>", "<font color='red'>y</font>", "<font color='red'>y</font>"},
        {"<FONT color='#111111' size=1>x</FONT>", "<FONT color='#111111' size=1>x</FONT>",
         "<FONT color='#111111' size=1>x</FONT>"},
        // The wrapped text holds no "<": the tag ends at the first one or not at all.
        {"<font color='#000000' size=1>a<b>c</font>", "<font color='#000000' size=1>a<b>c</font>",
         "<font color='#000000' size=1>a<b>c</font>"},
        {"<font color='#000000' size=1>never closed", "<font color='#000000' size=1>never closed",
         "<font color='#000000' size=1>never closed"},
        {"<font color='#000000' size=1></font", "<font color='#000000' size=1></font", "<font color='#000000' size=1></font"},
        {"<font color='#111111' size=2>x<font color='#222222' size=3>y</font>",
         "<font color='#111111' size=2>x{y|#222222|3}", "<font color='#111111' size=2>x{y|#222222|3}"},
        {"<font color='#0' size=1><font color='#111111' size=2>x</font>",
         "<font color='#0' size=1>{x|#111111|2}", "<font color='#0' size=1>{x|#111111|2}"},
        {"<font color='#111111' size=1></font><font color='#222222' size=2>b\nc</font>!",
         "{b\nc|#222222|2}!", "{b\nc|#222222|2}!"},
        // Escapes read back everywhere once the markup is read.
        {"&lt;b&gt; &amp;amp; <font color='#000000' size=1>&lt;&amp;&gt;</font>&", "<b> &amp; {<&>|#000000|1}&",
         "<b> &amp; {<&>|#000000|1}&"},
        {"已约见<font color='#FF7700' size=15>3位</font>面试人", "已约见{3位|#FF7700|15}面试人", "已约见{3位|#FF7700|15}面试人"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(described(FontMarkup::styled(c.markup, Form::Strict)), c.strict) << c.markup;
        EXPECT_EQ(described(FontMarkup::styled(c.markup, Form::Lenient)), c.lenient) << c.markup;
    }
}

// A partner's text of any length reads in one pass (a backtracking reader ran out of stack at
// some tens of kilobytes).
TEST(FontMarkupTest, MegabyteTextsRead) {
    const std::string body(1 << 20, 'x');
    // In order: a huge tag that is closed, one that never ends, one ended by a foreign tag, and a
    // good tag followed by a million "<", each of which could start another tag.
    const struct {
        std::string markup;
        size_t runs;
    } cases[] = {
        {"<font color='#808080' size=13>" + body + "</font>", 1},
        {"<font color='#808080' size=13>" + body, 0},
        {"<font color='#808080' size=13>" + body + "<b>", 0},
        {std::string("<font color='#808080' size=13>a</font>").append(1 << 20, '<'), 1},
    };
    for (const auto& c : cases) {
        for (Form form : {Form::Strict, Form::Lenient}) {
            auto styled = FontMarkup::styled(c.markup, form);
            EXPECT_EQ(styled.runs().size(), c.runs);
            // A refused tag stays in the text and makes it longer than the body, hence no exact
            // size.
            EXPECT_GE(styled.string().size(), body.size());
        }
    }
    std::string many;
    size_t tags = 0;
    // Each round adds a good tag, an escaped "<" and a tag that breaks off, so the reader has to
    // recover again and again. The broken piece runs straight into the next good tag and must not
    // swallow it.
    for (; many.size() < (1 << 20); ++tags) many += "<font color='#808080' size=13>ab</font>&lt;<font color=";
    auto styled = FontMarkup::styled(many, Form::Lenient);
    EXPECT_EQ(styled.runs().size(), tags);
    // Per round: 2 for "ab", 1 for the unescaped "<" and 12 for the broken "<font color=", which
    // stays as text.
    EXPECT_EQ(styled.string().size(), tags * (2 + 1 + 12));
}
