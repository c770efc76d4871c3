/*
 * Romanises Chinese text through ICU's Han-Latin transform and remembers the result for each
 * character already met. The constructor divides the transform into its leading steps and its last
 * one, and readPassRules judges from the printed rules of that last step whether it may be run on
 * one character at a time. transliterate then either hands the text to the whole transform, runs
 * the steps in turn over the full text, or joins remembered forms. Failures while setting up leave
 * the per-character path off, or the object invalid and texts unchanged.
 */
#include "customers/contacts/HanLatinForms.h"

#include <unicode/uchar.h>

#include <string>

namespace {

// "[...]" with no nested set, property or range syntax that names characters indirectly.
bool isPlainSet(const icu::UnicodeString& side) {
    if (side.length() < 2 || side.charAt(0) != u'[' || side.charAt(side.length() - 1) != u']') return false;
    for (int32_t i = 1; i < side.length() - 1; ++i) {
        const char16_t c = side.charAt(i);
        if (c == u'[' || c == u']' || c == u':' || c == u'\\' || c == u'$' || c == u'^' || c == u'&') return false;
    }
    return true;
}

// countChar32 counts code points, so an ideograph stored as a surrogate pair (two UTF-16 units)
// still passes as one character.
bool isOneCharacter(const icu::UnicodeString& side) {
    return side.length() > 0 && side.countChar32() == 1 && side.char32At(0) >= 0x80;
}

// Output that only inserts text: no cursor, no variables, no function calls.
bool isPlainOutput(const icu::UnicodeString& side) {
    for (int32_t i = 0; i < side.length(); ++i) {
        const char16_t c = side.charAt(i);
        if (c == u'|' || c == u'@' || c == u'$' || c == u'&' || c == u'\\' || c == u'[' || c == u'{') return false;
    }
    return true;
}

}  // namespace

HanLatinForms::HanLatinForms() {
    UErrorCode status = U_ZERO_ERROR;
    whole_.reset(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) whole_.reset();
    // Calling the elements directly would bypass a filter set on the whole transform, so a
    // filtered one keeps perCharacter_ false and goes whole.
    if (!whole_ || whole_->getFilter() || whole_->countElements() < 1) return;
    const int32_t steps = whole_->countElements();
    // The elements belong to whole_, so these pointers last only as long as it does. With a single
    // element the loop adds nothing and that element is the pass.
    for (int32_t i = 0; i + 1 < steps; ++i) before_.push_back(&whole_->getElement(i, status));
    pass_ = &whole_->getElement(steps - 1, status);
    if (U_FAILURE(status)) return;
    readPassRules();
}

void HanLatinForms::readPassRules() {
    icu::UnicodeString rules;
    // False leaves non-ASCII characters as themselves; written as backslash escapes, they would be
    // refused by the checks below.
    pass_->toRules(rules, false);
    bool plain = true;
    int32_t start = 0;
    while (plain && start < rules.length()) {
        int32_t end = rules.indexOf(u'\n', start);
        if (end < 0) end = rules.length();
        icu::UnicodeString rule(rules, start, end - start);
        start = end + 1;
        rule.trim();
        if (rule.isEmpty()) continue;
        if (rule.startsWith(u"::") || !rule.endsWith(u";")) {
            plain = false;
            break;
        }
        const int32_t arrow = rule.indexOf(u" > ");
        if (arrow < 0) {
            plain = false;
            break;
        }
        icu::UnicodeString source(rule, 0, arrow);
        // Skips the three characters of the arrow and drops the closing semicolon: in "X > ab;"
        // the arrow is at 1 and the length is 7, so 2 characters are taken from position 4, giving
        // "ab".
        icu::UnicodeString output(rule, arrow + 3, rule.length() - arrow - 4);
        source.trim();
        if (!isPlainOutput(output)) {
            plain = false;
        } else if (!isPlainSet(source) && !isOneCharacter(source)) {
            // A rule over several characters or with a context: texts holding any of its
            // characters go whole. Only literal characters can be collected.
            for (int32_t i = 0; i < source.length();) {
                const UChar32 c = source.char32At(i);
                if (c == u'[' || c == u'\\' || c == u'$' || (c < 0x80 && u_isalnum(c))) plain = false;
                if (c >= 0x80) contextual_.add(c);
                i += U16_LENGTH(c);
            }
        }
    }
    perCharacter_ = plain;
}

// Runs the pass the first time a character is met and answers from the map afterwards. The
// returned reference survives later insertions, because an unordered_map does not move its
// elements when it grows.
const icu::UnicodeString& HanLatinForms::formOf(UChar32 c) {
    auto it = forms_.find(c);
    if (it != forms_.end()) return it->second;
    icu::UnicodeString form(c);
    pass_->transliterate(form);
    return forms_.emplace(c, form).first->second;
}

void HanLatinForms::transliterate(icu::UnicodeString& text) {
    if (!whole_) return;
    if (!perCharacter_) {
        whole_->transliterate(text);
        return;
    }
    for (const auto* step : before_) step->transliterate(text);
    // Tested after the leading steps, since their output is what the pass reads. One contextual
    // character is enough to send the full text through the pass, where neighbours can be matched.
    if (contextual_.containsSome(text)) {
        pass_->transliterate(text);
        return;
    }
    icu::UnicodeString out;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        out.append(formOf(c));
        i += U16_LENGTH(c);
    }
    text = out;
}
