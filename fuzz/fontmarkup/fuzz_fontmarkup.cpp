// Feeds a partner's text to the font-markup reader in both forms. Short texts are also read with
// the patterns the reader must agree with (the text, and each styled piece's place, colour and
// size), and any difference stops the run.
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontMarkup.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

using Form = FontMarkup::Form;

// Colour in group 2, size in group 4, text in group 5. A backtracking matcher needs stack for
// every character, so only short texts are compared.
const std::regex& pattern(Form form) {
    static const std::regex strict(R"(<font color=(')(#[0-9A-Fa-f]{6})\1 size=('?)(\d{1,2})\3>([^<]*)</font>)");
    static const std::regex lenient(
        R"(<font color=(['"]?)(#[0-9A-Fa-f]{6})\1(?: size=(['"]?)(\d{1,2})\3)?>([^<]*)</font>)");
    return form == Form::Strict ? strict : lenient;
}

struct Piece {
    size_t from, to;  // byte offsets in the read text
    ui::TextAttributes attributes;
};

struct Reading {
    std::string text;
    std::vector<Piece> pieces;
};

Reading byPattern(const std::string& text, Form form) {
    Reading r;
    size_t at = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern(form)); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        r.text += text.substr(at, size_t(m.position(0)) - at);
        Piece p{r.text.size(), r.text.size() + size_t(m.length(5)), {}};
        p.attributes.foreground = ColorAdditions::colorWithStringColorAlpha(m[2].str(), 1);
        if (m[4].matched && std::stoi(m[4].str()) > 0) p.attributes.font = ui::Font::systemFont(std::stoi(m[4].str()));
        r.text += m[5].str();
        if (p.to > p.from) r.pieces.push_back(p);
        at = size_t(m.position(0) + m.length(0));
    }
    r.text += text.substr(at);
    return r;
}

Reading byReader(const std::string& text, Form form) {
    ui::AttributedString styled = FontMarkup::styled(text, form);
    Reading r{styled.string(), {}};
    for (const auto& run : styled.runs())
        r.pieces.push_back({styled.byteOffset(run.range.location), styled.byteOffset(run.range.end()), run.attributes});
    return r;
}

void compare(const std::string& text, Form form) {
    Reading want = byPattern(text, form), got = byReader(text, form);
    bool same = want.text == got.text && want.pieces.size() == got.pieces.size();
    for (size_t i = 0; same && i < want.pieces.size(); ++i)
        same = want.pieces[i].from == got.pieces[i].from && want.pieces[i].to == got.pieces[i].to &&
               want.pieces[i].attributes == got.pieces[i].attributes;
    if (same) return;
    std::fprintf(stderr, "%s form reads differently: \"%s\"\n", form == Form::Strict ? "strict" : "lenient",
                 text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Escapes are decoded after the reading, and offsets are compared where bytes are characters.
    bool comparable = size <= 512 && text.find('&') == std::string::npos;
    for (unsigned char c : text) comparable = comparable && c < 0x80;
    for (Form form : {Form::Strict, Form::Lenient}) {
        if (comparable) compare(text, form);
        else (void)FontMarkup::styled(text, form);
    }
    return 0;
}
