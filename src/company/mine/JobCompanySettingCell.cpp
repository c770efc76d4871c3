/*
 * Shows the company row with logo, name, account, profile completeness and a red dot. The
 * constructor first fills it from shared memory and the private key-value store, then a web
 * request refreshes the logo and name. Replies are checked layer by layer, and accepted values are
 * also written back to the shared membership info, where a cell built later finds the name. The
 * completeness figure comes only from the store, not from the reply.
 */
#include "company/mine/JobCompanySettingCell.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/DelayedCall.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "hub/entries/JobMsgCircleEnterManager.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "widgets/ImageViewLoading.h"

#include <algorithm>
#include <cctype>

namespace {

void logFailure() { FD_LOG("获取公司信息失败！"); }

}  // namespace

// Rejects a missing or empty text, "(null)", and "null" in any letter case, so that callers can
// fall back to the username.
bool JobCompanySettingCell::isUsableText(const std::optional<std::string>& text) {
    if (!text || text->empty() || *text == "(null)") return false;
    std::string upper = *text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return upper != "NULL";
}

// Gives nothing when the manager, its proxy or the key is absent. Callers choose their own
// default: the label shows 0%, and the dot stays visible.
std::optional<std::string> JobCompanySettingCell::storedPer() {
    auto manager = IMPrivateDatabaseManageObject::create();
    if (!manager || !manager->keyValueProxy) return std::nullopt;
    return manager->keyValueProxy->stringForKey(kPerKey);
}

jobCompanyRedPointView::jobCompanyRedPointView(const ui::Rect& frame) : ui::View(frame) {
    // Half the width as radius makes a square frame a circle: the cell's 8 by 8 dot gets a radius
    // of 4.
    layer().setCornerRadius(frame.width() / 2);
    setClipsToBounds(true);
    setBackgroundColor(ColorAdditions::imBadgeBkgColor());
    auto& center = fd::NotificationCenter::defaultCenter();
    // The view is owned by its cell; the tokens go with it.
    switchObserver_ = center.observe(JobMsgCircleEnterManager::kSwitchChanged, nullptr,
                                     [this](const fd::Notification&) { tongZhi(); });
    savedObserver_ = center.observe(JobMsgCircleEnterManager::kProfileSaved, nullptr,
                                    [this](const fd::Notification&) { tongZhi(); });
    refreshRedView();
}

void jobCompanyRedPointView::refreshRedView() {
    auto per = JobCompanySettingCell::storedPer();
    // Only a stored value of exactly 100 hides the dot; "90" or no value leaves it showing.
    setHidden(per && ValueReading::textLongLongValue(*per) == 100);
}

JobCompanySettingCell::JobCompanySettingCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : IMMineSettingOptionView(style, reuseIdentifier) {
    initCell();
    accessoryType = ui::TableViewCellAccessoryType::DisclosureIndicator;
}

// The text lines are stacked from the logo's top: name at leftSpace + 2, account at + 24,
// percentage at + 44, ending at + 62, within the logo's 65. Views must exist before the texts are
// set at the end.
void JobCompanySettingCell::initCell() {
    const double screenWidth = ui::Screen::main().bounds().width();
    companyLogoImageView = ui::make<ui::ImageView>(ui::Rect(leftSpace, leftSpace, 65, 65));
    companyLogoImageView->setImage(ui::Image::named("company_logo"));
    const double logoRight = companyLogoImageView->frame().maxX();
    const double x = logoRight + 2 * space;
    const double width = screenWidth - 2 * rightSpace - logoRight + space;
    companyNameLabel = ui::make<ui::Label>(ui::Rect(x, leftSpace + 2, width, 20));
    companyNameLabel->setFont(FontAdditions::imNormalFont());
    companyNameLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    companyNameLabel->setBackgroundColor(ui::Color::clear());
    companyUserLabel = ui::make<ui::Label>(ui::Rect(x, companyNameLabel->frame().maxY() + 2, width, 18));
    companyPercentLabel = ui::make<ui::Label>(ui::Rect(x, companyUserLabel->frame().maxY() + 2, width, 18));
    for (auto& label : {companyUserLabel, companyPercentLabel}) {
        label->setFont(FontAdditions::im26pxFont());
        label->setTextColor(ColorAdditions::imMidLightGrayColor());
    }
    redPointView = ui::make<jobCompanyRedPointView>(ui::Rect(screenWidth - 40, 43.5, 8, 8));
    setAccessibilityLabel("公司资料");
    for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{companyLogoImageView, companyNameLabel,
                                                                       companyUserLabel, companyPercentLabel, redPointView})
        contentView().addSubview(view);

    auto& user = IMMemMgr::sharedInstance();
    const std::string username = user.username.value_or("");
    companyUserLabel->setText("账号：" + username);
    const auto& vip = user.zpVipInfo;
    // Without membership info, or with createqy 0, the row asks for the profile to be filled in.
    // Otherwise it shows the stored company name, or the username when that name is unusable.
    if (!vip || vip->createqy == 0) companyNameLabel->setText("您尚未填写公司资料");
    else companyNameLabel->setText(isUsableText(vip->companyname) ? *vip->companyname : username);
    // Comes last because it writes to the percentage label and the red dot made above.
    updateCompanyPer();
}

void JobCompanySettingCell::layoutSubviews() {
    // The row keeps the places initCell gave its views.
    IMTableViewCell::layoutSubviews();
}

// Rereads the stored percentage, so label and dot agree, and sends a new request on each call.
void JobCompanySettingCell::updateCompanyPer() {
    companyPer = storedPer().value_or("0");
    companyPercentLabel->setText("资料完整度：" + companyPer + "%");
    redPointView->refreshRedView();
    reqJobCompanyInfo();
}

// The delayed call set up by reqJobCompanyInfo holds a bare this, so it has to be cancelled before
// the cell goes.
JobCompanySettingCell::~JobCompanySettingCell() { fd::cancelPreviousPerformRequests(this); }

void JobCompanySettingCell::reqJobCompanyInfo() {
    // While the cell is being made it has no owner yet: the request goes on the next turn.
    if (weak_from_this().expired()) {
        fd::performAfterDelay(this, "reqJobCompanyInfo", 0, [this] { reqJobCompanyInfo(); });
        return;
    }
    fd::Value parameters = fd::Value::object();
    parameters["platformType"] = "ios";
    parameters["dpi"] = "326";
    parameters["source"] = "14";
    parameters["cv"] = "1.0";
    auto client = IMHTTPClient::initWithURLParameters(ServiceHosts::shared().webApiHost() + kPath, parameters);
    // The reply may arrive after the cell is gone; the weak pointer lets both handlers drop it.
    std::weak_ptr<JobCompanySettingCell> weak = std::static_pointer_cast<JobCompanySettingCell>(sharedSelf());
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [weak](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            auto self = weak.lock();
            if (!self) return;
            // A reply that is not JSON is passed on as a null value, which the handler rejects as
            // a failure.
            self->successJobCompanyInfoHander(reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value());
        },
        [weak](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            if (auto self = weak.lock()) self->failureJobCompanyInfoHander();
        });
}

void JobCompanySettingCell::failureJobCompanyInfoHander() { logFailure(); }

// Unwraps respData and then result. A respCode or resultcode that is present must be 0, while an
// absent one is accepted. Each rejection only logs and leaves the row as it was.
void JobCompanySettingCell::successJobCompanyInfoHander(const fd::Value& reply) {
    if (!reply.is_object() || !reply.contains("respData") || reply.at("respData").is_null()) return logFailure();
    if (reply.contains("respCode") && ValueReading::longLongValue(reply.at("respCode")) != 0) return logFailure();
    const fd::Value& data = reply.at("respData");
    // respData may be an object or a string holding JSON text; a string that does not parse
    // becomes null and fails the next check.
    fd::Value inner = data.is_string() ? fd::parseJson(data.get<std::string>()).value_or(fd::Value()) : data;
    if (!inner.is_object()) return logFailure();
    if (inner.contains("resultcode") && ValueReading::longLongValue(inner.at("resultcode")) != 0) return logFailure();
    // A missing result becomes an empty object, which still counts as success: the default logo is
    // set, and with createqy 1 the name falls back to the username.
    const fd::Value result = inner.contains("result") && inner.at("result").is_object() ? inner.at("result")
                                                                                        : fd::Value::object();
    // A key that is absent or holds something other than a string, such as a number, reads as no
    // value.
    auto text = [&result](const char* key) -> std::optional<std::string> {
        if (!result.contains(key) || !result.at(key).is_string()) return std::nullopt;
        return result.at(key).get<std::string>();
    };
    auto& user = IMMemMgr::sharedInstance();
    const auto imageUrl = text("imageUrl");
    if (!imageUrl || imageUrl->empty()) {
        companyLogoImageView->setImage(ui::Image::named("companyImg_logo"));
    } else {
        ImageViewLoading::setImageWithURL(companyLogoImageView, *imageUrl, nullptr);
        // Stored only for a non-empty address, so a reply without one leaves the earlier imageUrl
        // in shared memory.
        if (user.zpVipInfo) user.zpVipInfo->imageUrl = imageUrl;
    }
    // Requires createqy to be exactly 1; otherwise the name label keeps the text it had.
    if (user.zpVipInfo && user.zpVipInfo->createqy == 1) {
        const auto name = text("companyname");
        compnayName = isUsableText(name) ? *name : user.username.value_or("");
        companyNameLabel->setText(*compnayName);
        // Saves the name as shown, so after a fallback the username is what shared memory holds as
        // companyname.
        user.zpVipInfo->companyname = compnayName;
    }
}
