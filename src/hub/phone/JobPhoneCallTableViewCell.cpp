/*
 * Fills and lays out one row of the phone looks. initData turns the server's dictionary into texts
 * for the base cell, sets the date label and keeps the number in phone, which callPhone reads when
 * the button is pressed. Cells are reused, so initData has to set again whatever an earlier row
 * left behind, including the button's visibility.
 */
#include "hub/phone/JobPhoneCallTableViewCell.h"

#include "base/DateAdditions.h"
#include "base/ValueReading.h"
#include "net/phone/IMUtilityPhone.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/web/IMWebView.h"

namespace {
// A value of the row as text; one the server left out shows as empty.
std::string printed(const fd::Value& row, const char* key) {
    if (!row.is_object() || !row.contains(key) || row.at(key).is_null()) return "";
    return ValueReading::description(row.at(key));
}
}  // namespace

void JobPhoneCallTableViewCell::createdChildren() {
    JobBaseResumeCell::createdChildren();
    otherLabel = addTimeLabel();
    std::weak_ptr<JobPhoneCallTableViewCell> weak = std::static_pointer_cast<JobPhoneCallTableViewCell>(shared_from_this());
    // The cell owns the button, so a strong capture would make a cycle and keep both alive.
    imgBtn = addCallButton([weak] { if (auto s = weak.lock()) s->callPhone(); });
    imgBtn->setImage(ui::Image::named("job_callphone_normal"));
    imgBtn->setImage(ui::Image::named("job_callphone_pressed"), ui::StateHighlighted);
    setTextLeft(15);
}

void JobPhoneCallTableViewCell::makeConstraints() {
    JobBaseResumeCell::makeConstraints();
    layoutChildren();
}

void JobPhoneCallTableViewCell::layoutChildren() {
    JobBaseResumeCell::layoutChildren();
    // A layout pass may come before createdChildren has made the button; there is nothing to place
    // then.
    if (!imgBtn) return;
    placeTimeAndCall(*otherLabel, titleTop_, *imgBtn);
}

std::string JobPhoneCallTableViewCell::getTimeString(const std::string& milliseconds) {
    if (milliseconds.empty()) return milliseconds;
    // The whole-number division drops the milliseconds: 1999 becomes 1 second.
    const double seconds = static_cast<double>(ValueReading::textLongLongValue(milliseconds) / 1000);
    if (DateAdditions::isThisYear(seconds)) return DateAdditions::dateWithMD(seconds);
    return DateAdditions::dateFormatString(seconds, "yyyy-MM-dd");
}

void JobPhoneCallTableViewCell::initData(const fd::Value& row) {
    auto data = std::make_shared<JobResumeCellModel>();
    data->titleText = printed(row, "name");
    const std::string sortid = row.is_object() && row.contains("sortid") ? ValueReading::description(row.at("sortid")) : "";
    data->otherText = getTimeString(sortid);
    otherLabel->setText(*data->otherText);

    std::string position = printed(row, "applyposition");
    if (row.is_object() && row.contains("applyposition") && JobResumeModel::isUsableText(row.at("applyposition"))) {
        // Only the text before the first "{;}" is shown: "A{;}B" becomes "A".
        size_t cut = position.find("{;}");
        if (cut != std::string::npos) position = position.substr(0, cut);
    }
    const std::string looked = fd::Bundle::main().localizedString("checkPhoneNumber");
    const int64_t type = row.is_object() && row.contains("type") ? ValueReading::longLongValue(row.at("type")) : 0;
    // Cleared first, or a reused cell without a number of its own would dial the earlier row's.
    phone.reset();
    // Type 5 has no personal details, so the position moves up to the first line; other types show
    // it on the second.
    if (type == 5) {
        imgBtn->setHidden(true);
        data->firstText = looked + "：" + position;
    } else {
        imgBtn->setHidden(false);
        if (row.is_object() && row.contains("phone") && !row.at("phone").is_null()) phone = ValueReading::description(row.at("phone"));
        const bool male = row.is_object() && row.contains("sex") && ValueReading::longLongValue(row.at("sex")) == 1;
        // Business "IT", sex 1, age 25 and educational "本科" give "IT/男/25岁/本科". Any sex other than
        // 1, or none, prints "女".
        std::string first = printed(row, "business") + "/" + (male ? "男" : "女") + "/" + printed(row, "age") + "岁";
        if (row.is_object() && row.contains("educational")) first += "/" + printed(row, "educational");
        data->firstText = first;
        data->secondText = looked + "：" + position;
    }
    data->userData = row;
    setCellData(data);
    layoutChildren();
}

void JobPhoneCallTableViewCell::callPhone() {
    std::string number;
    // A missing number, an unusable one and one with no dialling characters all leave this empty
    // and end in the same hint.
    if (phone && JobResumeModel::isUsableText(phone)) number = IMUtilityPhone::dialledNumber(*phone);
    if (number.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(kNoPhoneHint, nullptr);
        return;
    }
    // The web view is made at the first call and kept for later ones; it serves only to open the
    // tel: address.
    if (!callWebview) {
        callWebview = IMWebView::init();
        callWebview->setHidden(true);
        contentView().addSubview(callWebview);
    }
    callWebview->loadRequest("tel:" + number);
}
