/*
 * Turns the XML body of a reminder or a system notice into text fields. Both parsers share fill(),
 * which walks the root's children and picks the field by element name, with a separate set of
 * names for each kind. Reminder text has its ampersands escaped before parsing, and reminder
 * titles then go through a decoder that turns hexadecimal character references into UTF-8.
 */
#include "storage/models/IMMsgXMLModel.h"

#include "foundation/XmlDocument.h"

namespace {

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

// Encodes one code point in one to four bytes: 0x4E2D takes the three-byte branch and becomes E4
// B8 AD. The caller has already ruled out surrogates and values above 0x10FFFF.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The search resumes after the inserted text, so replacing "&" with "&amp;" does not find its own
// ampersand again. from must not be empty.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

// Text that does not parse leaves the model as it was. When an element is repeated, the later one
// wins.
void fill(IMMsgXMLModel& model, const std::string& xml, bool remind) {
    auto doc = fd::XmlDocument::parse(xml);
    if (!doc) return;
    for (const auto* child : doc->root().children()) {
        const std::string& name = child->name();
        std::string text = child->text();
        if (remind) {
            // The same element can land in different fields: "url" fills urlXML for a reminder but
            // url for a system notice.
            if (name == "postTime") model.postTimeXML = text;
            else if (name == "url") model.urlXML = text;
            else if (name == "title") model.titleXML = IMMsgXMLModel::changeISO88591StringToUnicodeString(text);
            else if (name == "postID") model.postID = text;
            else if (name == "pos") model.postFrom = text;
            else if (name == "path") model.postPath = text;
            else if (name == "search") model.postSearch = text;
            else if (name == "filter") model.postFilter = text;
            else if (name == "source") model.userSource = text;
            else if (name == "anonym") model.userAnonym = text;
            else if (name == "visit") model.postVisit = text;
            else if (name == "views") model.postviews = text;
            continue;
        }
        if (name == "title") model.titleXML = text;
        else if (name == "htmlmsg") model.htmlMsg = text;
        else if (name == "body") model.body = text;
        else if (name == "url") model.url = text;
        else if (name == "pic" || name == "thumbpic") model.picUrl = text;
        else if (name == "pos") model.postFrom = text;
        else if (name == "path") model.postPath = text;
        else if (name == "type") model.sysType = text;
        else if (name == "reportid") model.reportId = text;
        else if (name == "hasshare") model.hasShare = text;
    }
}

}  // namespace

IMMsgXMLModel* IMMsgXMLModel::parseRemindXMLWithStr(const std::optional<std::string>& xml) {
    if (!xml || xml->empty()) return nullptr;
    // Escaping keeps raw ampersands from breaking the parse, and the parser undoes it: "a=1&b=2"
    // comes back unchanged. A title's "&#x4E2D;" likewise survives as literal text for the
    // decoder. This model is returned even if parsing fails.
    fill(*this, replaceAll(*xml, "&", "&amp;"), true);
    return this;
}

IMMsgXMLModel* IMMsgXMLModel::parseSystmeXMLWithStr(const std::optional<std::string>& xml) {
    if (xml) fill(*this, *xml, false);
    return this;
}

std::string IMMsgXMLModel::changeISO88591StringToUnicodeString(const std::string& text) {
    if (text.find("&#x") == std::string::npos) return text;
    std::string work = replaceAll(text, "&amp;", "&");
    // Blanks go before decoding, so "&#x41; &#x42;" gives "AB", while a blank written as a
    // reference is kept.
    work = replaceAll(work, " ", "");
    std::string out;
    size_t i = 0;
    while (i < work.size()) {
        if (work.compare(i, 3, "&#x") == 0) {
            size_t j = i + 3;
            uint32_t cp = 0;
            bool valid = true;
            while (j < work.size() && hexDigit(work[j]) >= 0 && j - i - 3 < 8) cp = cp * 16 + hexDigit(work[j++]);
            // Needs at least one digit, a closing semicolon and a code point that UTF-8 can
            // encode. The loop stops after eight digits so that cp fits 32 bits; a ninth digit
            // then stands where the semicolon should be and the reference is rejected.
            valid = j > i + 3 && j < work.size() && work[j] == ';' && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
            if (valid) {
                // A reference to code point 0 is consumed but adds nothing to the output.
                if (cp != 0) appendUtf8(out, cp);
                i = j + 1;
                continue;
            }
        }
        // Ordinary characters and malformed references are copied one character at a time, so
        // "&#xZZ;" stays as written.
        out += work[i++];
    }
    return out;
}

// Adds up from the last digit: "1F" is 15 + 1 * 16 = 31. Unsigned arithmetic wraps, so digits
// beyond the last eight add nothing, and "FFFFFFFF" comes out as -1.
int32_t IMMsgXMLModel::changeHexStringToDec(const std::string& text) {
    uint32_t sum = 0, place = 1;
    for (auto it = text.rbegin(); it != text.rend(); ++it, place *= 16) {
        int d = hexDigit(*it);
        if (d > 0) sum += static_cast<uint32_t>(d) * place;
    }
    return static_cast<int32_t>(sum);
}
