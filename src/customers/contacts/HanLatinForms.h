#pragma once

#include <unicode/translit.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <memory>
#include <unordered_map>
#include <vector>

// ICU's "Han-Latin" with each character's Latin form kept. The transform is a spacing step
// over the whole text followed by a pass of rules that, but for a few, each turn one
// character into its reading regardless of its neighbours. A text holding a character of
// one of those few rules is transliterated whole; any other text goes through the spacing
// step and then through the pass one kept character at a time, which gives the same result.
// Not thread-safe: one per thread.
class HanLatinForms {
public:
    HanLatinForms();
    bool isValid() const { return whole_ != nullptr; }
    // False when the rules could not be read as single-character ones: every text goes whole.
    bool keepsForms() const { return perCharacter_; }
    void transliterate(icu::UnicodeString& text);

private:
    void readPassRules();
    const icu::UnicodeString& formOf(UChar32 c);

    std::unique_ptr<icu::Transliterator> whole_;
    std::vector<const icu::Transliterator*> before_;  // the steps ahead of the pass
    const icu::Transliterator* pass_ = nullptr;
    icu::UnicodeSet contextual_;
    bool perCharacter_ = false;
    std::unordered_map<UChar32, icu::UnicodeString> forms_;
};
