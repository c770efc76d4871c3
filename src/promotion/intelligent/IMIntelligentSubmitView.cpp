/*
 * Checks the form and sends the campaign when the button is tapped. A tap runs the checks in a
 * fixed order: price, daily budget, the two against each other, then the picture. The first
 * failure sets errorMsg, which is shown, and nothing is sent. When all pass, the typed numbers are
 * written into the shared record, and the proxy builds the commit from that record.
 */
#include "promotion/intelligent/IMIntelligentSubmitView.h"

#include "promotion/intelligent/IMIntelligentDataModel.h"
#include "promotion/intelligent/IMIntelligentFormView.h"
#include "promotion/intelligent/IMIntelligentProxy.h"

#include "base/screen/ButtonAdditions.h"
#include "foundation/Bundle.h"
#include "ui/Button.h"
#include "widgets/IMUIUtility.h"

#include <cctype>
#include <cstdlib>
#include <optional>

namespace {

std::string submitText(const char* key) { return fd::Bundle::main().localizedString(key); }

// "%@" of a localized format filled with the number's text.
std::string submitFormat(const char* key, const std::optional<double>& value) {
    std::string text = submitText(key);
    const std::string number = value ? IMIntelligentProxy::floatText(*value) : "";
    // Only the first "%@" is replaced, and a format without one is returned as it is. "at least
    // %@" with 0.5 gives "at least 0.5".
    if (auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, number);
    return text;
}

std::string submitRecordText(const std::optional<double>& value) {
    return value ? IMIntelligentProxy::floatText(*value) : "";
}

// The text's single-precision value, as a scanner reads it.
float submitFloat(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

// The whole text reads as one decimal number: white space around it, a sign, digits with a
// decimal point and an exponent when `fraction` (no hex, no "inf" or "nan").
bool submitDecimal(const std::string& text, bool fraction) {
    size_t at = 0;
    auto space = [&] { while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at; };
    auto digits = [&] {
        const size_t from = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        return at - from;
    };
    space();
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    size_t count = digits();
    if (fraction && at < text.size() && text[at] == '.') {
        ++at;
        count += digits();
    }
    // Digits on either side of the point are enough, so "5." and ".5" pass while "." or a lone
    // sign does not.
    if (count == 0) return false;
    if (fraction && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const size_t mark = at++;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        // An exponent mark without digits is given back, so the end test below rejects the text:
        // "1e3" passes, but "1e" and "1e+" stop at the "e".
        if (digits() == 0) at = mark;
    }
    space();
    return at == text.size();
}

}  // namespace

std::shared_ptr<IMIntelligentSubmitView> IMIntelligentSubmitView::init(double width) {
    auto bar = ui::make<IMIntelligentSubmitView>(ui::Rect(0, 0, width, kHeight));
    bar->submitButton = ButtonAdditions::imButtonWithYellowColor();
    bar->submitButton->setFrame(ui::Rect(20, 0, width - 40, kHeight));
    // A weak pointer, because the bar owns the button and the button owns the handler.
    std::weak_ptr<IMIntelligentSubmitView> weak = bar;
    bar->submitButton->addTarget(bar.get(), [weak](ui::Control&) {
        if (auto self = weak.lock()) self->submitIntelligentInfo();
    }, ui::TouchUpInside);
    bar->addSubview(bar->submitButton);
    return bar;
}

void IMIntelligentSubmitView::setIntelligentInfo(std::shared_ptr<IMIntelligentDataModel> info) {
    IMIntelligentBaseView::setIntelligentInfo(std::move(info));
    // Without a record the button gets the title for a new campaign.
    const bool edit = intelligentInfo() && !intelligentInfo()->isCreate();
    submitButton->setTitle(submitText(edit ? "business_intelligent_editsubmit" : "business_intelligent_createsubmit"));
}

bool IMIntelligentSubmitView::isValidNumber(const std::string& text) {
    // "50" passes the first form; "0.5" and "5e1" need the second.
    return submitDecimal(text, false) || submitDecimal(text, true);
}

bool IMIntelligentSubmitView::isValidRange(float value) {
    // Both ends are excluded, even after rounding to float: "0.01" becomes about 0.0099999998 and
    // "9999.99" about 9999.9902, and both fail. A text too large for a float reads as infinity and
    // fails as well.
    const double v = value;
    return v > 0.01 && v < 9999.99;
}

// Needs a record and a form, which submitIntelligentInfo makes sure of before the checks run.
bool IMIntelligentSubmitView::isValidOnePrice() {
    const auto& info = *intelligentInfo();
    const std::string text = intelligentForm->onePrice();
    // The text check must come before the parsing, because strtof stops at the first character it
    // can't use and would read "12abc" as 12.
    if (!isValidNumber(text) || !isValidRange(submitFloat(text))) {
        errorMsg = submitText("business_intelligent_valid_validprice");
        return false;
    }
    const float v = submitFloat(text);
    // The limit is narrowed to float like the typed value, so that typing the limit itself passes:
    // 0.7 as a float is about 0.69999999, which would be below a double 0.7. A missing limit is
    // not checked.
    if (info.minBid && v < static_cast<float>(*info.minBid)) {
        errorMsg = submitFormat("business_intelligent_valid_lessprice", info.minBid);
        return false;
    }
    if (info.maxBid && v > static_cast<float>(*info.maxBid)) {
        errorMsg = submitFormat("business_intelligent_valid_moreprice", info.maxBid);
        return false;
    }
    return true;
}

bool IMIntelligentSubmitView::isValidDayBudget() {
    const auto& info = *intelligentInfo();
    const std::string text = intelligentForm->dayBudget();
    if (!isValidNumber(text) || !isValidRange(submitFloat(text))) {
        errorMsg = submitText("business_intelligent_valid_validbudget");
        return false;
    }
    const float v = submitFloat(text);
    if (info.minBudget && v < static_cast<float>(*info.minBudget)) {
        errorMsg = submitFormat("business_intelligent_valid_lessbudget", info.minBudget);
        return false;
    }
    // Narrowing matters here too: "200.1" as a float is about 200.100006 and would exceed a double
    // limit of 200.1.
    if (info.maxBudget && v > static_cast<float>(*info.maxBudget)) {
        errorMsg = submitFormat("business_intelligent_valid_morebudget", info.maxBudget);
        return false;
    }
    return true;
}

bool IMIntelligentSubmitView::isValidPriceAndBudget() {
    // A price equal to the budget is allowed: 50 against 50 passes, 50 against 20 fails. Both
    // texts have passed their own checks by now, so they parse in full.
    if (submitFloat(intelligentForm->onePrice()) > submitFloat(intelligentForm->dayBudget())) {
        errorMsg = submitText("business_intelligent_valid_pricemorebudget");
        return false;
    }
    return true;
}

bool IMIntelligentSubmitView::isValidFormData() {
    const auto& info = *intelligentInfo();
    if (!isValidOnePrice()) {
        // A rejected entry is replaced by the record's value, which is still the earlier one
        // because the record is written only after all checks.
        intelligentForm->setOnePrice(submitRecordText(info.defaultBid));
        return false;
    }
    if (!isValidDayBudget()) {
        intelligentForm->setDayBudget(submitRecordText(info.defaultBudget));
        return false;
    }
    if (!isValidPriceAndBudget()) {
        intelligentForm->setOnePrice(submitRecordText(info.defaultBid));
        intelligentForm->setDayBudget(submitRecordText(info.defaultBudget));
        return false;
    }
    // A missing path and an empty one count the same. The typed price and budget stay in the form
    // here, as they are not at fault.
    if (info.picUrl.value_or("").empty()) {
        errorMsg = submitText(intelligentForm->imageLoading ? "business_intelligent_valid_doimage"
                                                            : "business_intelligent_valid_noimage");
        return false;
    }
    return true;
}

void IMIntelligentSubmitView::submitIntelligentInfo() {
    if (!intelligentInfo() || !intelligentForm) return;
    // errorMsg is meaningful only after a failed check; a passing check does not clear it.
    if (!isValidFormData()) {
        IMUIUtility::showFailedHintCompletionBlock(errorMsg, nullptr);
        return;
    }
    auto& info = *intelligentInfo();
    // Must come before the request, because the commit parameters are read from the record and not
    // from the form. The strip's top-up amount uses the budget stored here as well.
    info.defaultBid = static_cast<double>(submitFloat(intelligentForm->onePrice()));
    info.defaultBudget = static_cast<double>(submitFloat(intelligentForm->dayBudget()));
    IMUIUtility::showLoading(fd::Bundle::main().localizedString("Loading"));
    if (intelligentProxy) intelligentProxy->submitIntelligentInfoWithPostId(info, postId);
}
