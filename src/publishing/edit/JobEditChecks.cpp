/*
 * Decides whether one edited row may be submitted, and with which message it is refused. The check
 * for an empty value comes first, then length, then pattern, and the first failure decides the
 * message. Lengths and patterns both work on decoded code points, so a Chinese character counts as
 * one and not as its three bytes.
 */
#include "publishing/edit/JobEditChecks.h"

#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "publishing/support/PublishText.h"

#include <regex>

namespace {
// Accepts the word for "several" or 1 to 999 without leading zeros: "0", "012" and "1000" fail.
constexpr const char* kPeoplePattern = "(^(若干)$)|(^([1-9]\\d{0,2})$)";
constexpr const char* kContactPattern = "^[a-zA-Z一-龥]+$";
constexpr const char* kPhonePattern =
    "(^(0\\d{2,3})?-?([2-9]\\d{6,7})(-\\d{1,5})?$)|(^([(\\d{3})]|(\\d{0}))?(13|14|15|17|18)\\d{9}$)|"
    "(^(400|800)\\d{7}(-\\d{1,6})?$)|(^(95013)\\d{6,8}$)";

// UTF-8 to code points; a malformed byte stands for itself.
std::u32string editCodePoints(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow. For E8 8B A5 two follow, and the payload bits
        // 8, 0x0B and 0x25 join to U+82E5.
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t point = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
        bool valid = true;
        for (int k = 1; valid && k <= extra; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) valid = false;
            else point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        // Only one byte is consumed, so decoding resumes at the next byte and the loop moves on
        // for broken input too.
        if (!valid) {
            out += static_cast<char32_t>(c);
            ++i;
            continue;
        }
        out += point;
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

size_t editUtf16Length(const std::string& text) {
    size_t units = 0;
    // Points above 0xFFFF take a surrogate pair, so an emoji such as U+1F600 counts as 2.
    for (char32_t point : editCodePoints(text)) units += point > 0xFFFF ? 2 : 1;
    return units;
}

bool editMatches(const char* pattern, const std::string& text) {
    const std::u32string p32 = editCodePoints(pattern), t32 = editCodePoints(text);
    // Wide characters let a range such as the one in kContactPattern compare whole characters;
    // over bytes it would not.
    const std::wstring p(p32.begin(), p32.end()), t(t32.begin(), t32.end());
    // A search accepts a match anywhere, so each pattern has to carry its own ^ and $ anchors.
    return std::regex_search(t, std::wregex(p, std::regex::ECMAScript | std::regex::icase));
}
}  // namespace

std::optional<std::string> jobEditCheckMessage(int64_t type, const std::optional<std::string>& value) {
    const bool empty = !value || !isUsableText(fd::Value(*value));
    const std::string text = value.value_or("");
    auto prompt = [type] { return fd::Bundle::main().localizedString("job_publish_promp_" + std::to_string(type)); };
    switch (type) {
    case 0:
    case 1:
    case 11:
        if (empty) return prompt();
        return std::nullopt;
    case 3:
        if (empty) return prompt();
        if (editUtf16Length(text) > 2000) return std::string("职位描述不能超过2000字，请勿填写电话/QQ等联系方式");
        return std::nullopt;
    case 4:
        if (empty) return prompt();
        if (!editMatches(kPeoplePattern, text)) return std::string("招聘人数只能填写1-999的阿拉伯数字或“若干”");
        return std::nullopt;
    case 7: {
        if (empty) return prompt();
        const size_t length = editUtf16Length(text);
        // Both limits are allowed: 4 and 50 pass, 3 and 51 fail.
        if (length < 4 || length > 50) return std::string("工作地点只能填写4-50个字");
        return std::nullopt;
    }
    case 9: {
        if (empty) return prompt();
        const size_t length = editUtf16Length(text);
        if (length < 2 || length > 6) return std::string("联系人只能填写2-6个字");
        if (!editMatches(kContactPattern, text)) return std::string("联系人姓名只能填写汉字和字母");
        return std::nullopt;
    }
    case 10:
        if (empty) return prompt();
        if (!editMatches(kPhonePattern, text)) return std::string("请填写有效电话号码");
        return std::nullopt;
    default: return std::nullopt;  // welfare, education, experience
    }
}
