/*
 * Checks one form row's value at a time and reports which items of a finished form count as
 * changed. The row check first refuses a missing or unusable value with the caller's prompt, then
 * applies the type's own length or pattern rule. The change report reads both dictionaries through
 * formText::of, so a number and a string are compared as texts.
 */
#include "publishing/form/JobPublishFormCheck.h"

#include "foundation/Regex.h"
#include "foundation/Text.h"
#include "publishing/form/JobPublishFormText.h"

#include <map>

namespace formCheck {

namespace {

bool matches(const char* pattern, const std::string& text) {
    // Compiled once per thread and pattern; the key is the pointer, not the characters, so pass
    // constants that outlive the thread.
    static thread_local std::map<const char*, std::optional<fd::Regex>> compiled;
    auto& regex = compiled[pattern];
    if (!regex) regex = fd::Regex::compile(pattern, fd::Regex::CaseInsensitive);
    return regex && regex->containsMatch(text);
}

constexpr const char* kPeoplePattern = "(^(若干)$)|(^([1-9]\\d{0,2})$)";
constexpr const char* kNamePattern = "^[a-zA-Z一-龥]+$";
constexpr const char* kPhonePattern =
    "(^(0\\d{2,3})?-?([2-9]\\d{6,7})(-\\d{1,5})?$)|(^([(\\d{3})]|(\\d{0}))?(13|14|15|17|18)\\d{9}$)|"
    "(^(400|800)\\d{7}(-\\d{1,6})?$)|(^(95013)\\d{6,8}$)";

}  // namespace

std::optional<std::string> failureOf(int64_t type, const std::optional<std::string>& value, const std::string& prompt) {
    switch (type) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 7:
    case 9:
    case 10:
    case 11:
        if (!formText::usable(value)) return prompt;
        break;
    default: return std::nullopt;
    }
    // Reading the optional is allowed here because unlisted types have already returned and listed
    // ones hold usable text.
    const std::string& text = *value;
    const size_t length = fd::utf16Length(text);
    switch (type) {
    case 3:
        if (length > 2000) return std::string("职位描述不能超过2000字，请勿填写电话/QQ等联系方式");
        break;
    case 4:
        if (!matches(kPeoplePattern, text)) return std::string("招聘人数只能填写1-999的阿拉伯数字或“若干”");
        break;
    case 7:
        if (length < 4 || length > 50) return std::string("工作地点只能填写4-50个字");
        break;
    case 9:
        if (length < 2 || length > 6) return std::string("联系人只能填写2-6个字");
        if (!matches(kNamePattern, text)) return std::string("联系人姓名只能填写汉字和字母");
        break;
    case 10:
        if (!matches(kPhonePattern, text)) return std::string("请填写有效电话号码");
        break;
    default: break;
    }
    return std::nullopt;
}

std::string changeCodes(const fd::Value& sent, const fd::Value& draft) {
    std::string codes;
    auto add = [&codes](const char* code) { codes += (codes.empty() ? "" : "|") + std::string(code); };
    // A key missing on either side, or on both, counts as different. A sent "personnumber" of "3",
    // "eduid" "1", no "experienceid" and a new phone, the rest equal, gives "0|2|5".
    auto differs = [&](const char* key) {
        auto a = formText::of(sent, key), b = formText::of(draft, key);
        return !a || !b || *a != *b;
    };
    auto isNot = [&](const char* key, const char* value) {
        auto a = formText::of(sent, key);
        return !a || *a != value;
    };
    if (isNot("personnumber", "若干")) add("0");
    if (isNot("eduid", "1")) add("1");
    if (isNot("experienceid", "1")) add("2");
    if (differs("latitude") || differs("longitude")) add("3");
    if (differs("contactperson")) add("4");
    if (differs("phone")) add("5");
    return codes;
}

}  // namespace formCheck
