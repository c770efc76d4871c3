/*
 * Lets the recruiter grab a talent and then chat with them. The left half holds the grab button
 * and the chat half bar in the same place, and the resume's status decides which is visible. A tap
 * sends the grab request; its reply goes through handleGrabReply, which either passes a refusal
 * code to refuse or stores the new counts, marks the resume as grabbed and opens the chat. The
 * resume is shared with the detail screen, so the new status is visible there as well.
 */
#include "resumes/bars/JobGrabControlView.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "chat/model/IMChatInputParamModel.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "foundation/Value.h"
#include "hub/chat/JobChatMgr.h"
#include "resumes/bars/JobResumeDetailLookUpPhone.h"
#include "resumes/bars/JobResumeDetailOnlineChat.h"
#include "invitations/requests/JobInviteProxy.h"
#include "storage/models/JobPublishEntry.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"
#include "hub/support/RecruitingBasics.h"

namespace {
std::string fieldTextOrEmpty(const fd::Value& dictionary, const char* key) {
    // A missing key, or a reply that is not an object, gives an empty text. Values that are not
    // strings are turned into text by ValueReading.
    if (!dictionary.is_object() || !dictionary.contains(key)) return "";
    const fd::Value& value = dictionary.at(key);
    return value.is_string() ? value.get<std::string>() : ValueReading::description(value);
}

const fd::Value kTypeTwo = fd::Value{{"type", "2"}};
}  // namespace

void JobGrabControlView::initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                                 const std::shared_ptr<IMBaseViewController>& screen) {
    // The base call must come first: initView reads the resumeInfo and viewController it stores.
    JobBaseResumeControlView::initResumeControlViewWithViewController(std::move(resume), screen);
    initView();
}

void JobGrabControlView::initView() {
    const double width = ui::Screen::main().size().width;
    auto screen = viewController.lock();

    grabButton = ui::Button::withType(ui::ButtonType::Custom);
    grabButton->setFrame(ui::Rect(0, 0, width / 2, 50));
    grabButton->setTitle(recruiting::localized("job_grab_one"), ui::StateNormal);
    grabButton->titleLabel().setFont(FontAdditions::imBigBoldFont());
    grabButton->setTitleColor(ColorAdditions::imQvOrangeColor(), ui::StateNormal);
    grabButton->setTitleColor(ColorAdditions::imMidLightGrayColor(), ui::StateHighlighted);
    // The bar owns the button and the button owns this callback, so a strong reference would keep
    // the bar alive for good.
    std::weak_ptr<JobGrabControlView> weak = std::static_pointer_cast<JobGrabControlView>(sharedSelf());
    grabButton->addTarget(
        this, [weak](ui::Control&) { if (auto s = weak.lock()) s->grabButtonHander(); }, ui::TouchUpInside);
    addSubview(grabButton);

    onlineChatView = initResumeControlView<JobResumeDetailOnlineChat>(resumeInfo, screen);
    onlineChatView->setFromType(3);
    ui::Rect chat = onlineChatView->frame();
    // Centres the chat half bar in the left half. With a width of 320 and a half bar 100 wide, it
    // starts at (160 - 100) / 2 = 30; the phone half bar below starts at 160 + 30 = 190.
    onlineChatView->setFrame(ui::Rect((width / 2 - chat.width()) / 2, 15, chat.width(), chat.height()));
    addSubview(onlineChatView);

    lookupPhoneView = initResumeControlView<JobResumeDetailLookUpPhone>(resumeInfo, screen);
    ui::Rect phone = lookupPhoneView->frame();
    lookupPhoneView->setFrame(ui::Rect(width / 2 + (width / 2 - phone.width()) / 2, 15, phone.width(), phone.height()));
    addSubview(lookupPhoneView);

    middleLineView = ui::make<ui::View>(ui::Rect(width / 2, 12, 0.5, 25));
    middleLineView->setBackgroundColor(ColorAdditions::imSepLineColor());
    addSubview(middleLineView);

    // Has to wait until both left-hand views exist, since showGrabbed uses them without a check. A
    // missing resume or status shows the grab button.
    showGrabbed(resumeInfo && resumeInfo->status.value_or(0) == 3);
}

void JobGrabControlView::showGrabbed(bool grabbed) {
    grabButton->setHidden(grabbed);
    onlineChatView->setHidden(!grabbed);
}

void JobGrabControlView::setReportFromType(int64_t type) {
    JobBaseResumeControlView::setReportFromType(type);
    // The null checks allow a call before initView has made the half bars.
    if (onlineChatView) onlineChatView->setReportFromType(type);
    if (lookupPhoneView) lookupPhoneView->setReportFromType(type);
}

void JobGrabControlView::grabButtonHander() {
    JobReport::jobPUReportWithDictionary("tjob_qrc_jianglixiangqing_qiangren_click", fd::Value());
    IMUIUtility::showLoading(recruiting::localized("Loading"));
    // Created on the first tap and kept in the bar for later ones. Since the bar owns the proxy,
    // the reply callback holds the bar weakly.
    if (!jobInviteProxy) jobInviteProxy = JobInviteProxy::init();
    std::weak_ptr<JobGrabControlView> weak = std::static_pointer_cast<JobGrabControlView>(sharedSelf());
    jobInviteProxy->reqJobInviteTalentWithParamReqBlock({resumeInfo}, [weak](const fd::Value& reply, bool success) {
        if (auto s = weak.lock()) s->handleGrabReply(reply, success);
    });
}

void JobGrabControlView::handleGrabReply(const fd::Value& reply, bool success) {
    IMUIUtility::hideLoading();
    if (!success || !reply.is_object()) {
        IMUIUtility::showFailedHintCompletionBlock(kFailText, nullptr);
        return;
    }
    // A reply without a result code counts as code 0 and goes on as accepted.
    const int64_t code = reply.contains("resultcode") ? ValueReading::longLongValue(reply.at("resultcode")) : 0;
    const std::string message = fieldTextOrEmpty(reply, "resultmsg");
    if (code != 0) return refuse(code, message);

    const fd::Value result = reply.contains("result") && reply.at("result").is_object() ? reply.at("result")
                                                                                         : fd::Value::object();
    std::optional<std::string> touids;
    if (result.contains("touids") && result.at("touids").is_string()) touids = result.at("touids").get<std::string>();

    auto& user = IMMemMgr::sharedInstance();
    // The counts are stored for any accepted reply, even one without touids. A count missing from
    // the reply keeps its earlier value.
    user.jobGrabFlag = fromType();
    if (result.contains("totalnum")) user.jobGrabTotal = ValueReading::longLongValue(result.at("totalnum"));
    if (result.contains("leftnum")) user.jobGrabLeft = ValueReading::longLongValue(result.at("leftnum"));

    // Code 0 alone does not mean the talent was grabbed: only usable touids do. Without them the
    // reply's message is shown and the status stays as it was.
    if (!recruiting::usable(touids)) {
        IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
    } else {
        if (resumeInfo) resumeInfo->status = 3;
        showGrabbed(true);
        openGrabChat();
    }
    // Posted after both outcomes above, but not after a failed request or a refusal, which have
    // already returned.
    fd::NotificationCenter::defaultCenter().post("InviteTalenSuccess", nullptr, fd::Value("DETAIL"));
}

void JobGrabControlView::refuse(int64_t code, const std::string& message) {
    if (code == -98) {
        IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
    } else if (code == 1 || code == 3 || code == 5) {
        JobReport::jobPUReportWithDictionary("tjob_fjqzz_ydfbtc_show", kTypeTwo);
        std::weak_ptr<IMBaseViewController> weakScreen = viewController;
        IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
            "立即发布", "再看看", "您要发布招聘信息之后才能使用该功能哦!", "", [weakScreen](int index, const std::optional<std::string>&) {
                if (index == 1) {
                    // The origin is set before the publish data is loaded, so that it is in place
                    // when loading starts.
                    JobPublishEntry::setFromType(109);
                    JobPublishEntry::loadPublishLimitedData(weakScreen.lock());
                    JobReport::jobPUReportWithDictionary("tjob_fjqzz_ydfbtcljfban_click", kTypeTwo);
                } else if (index == 0) {
                    JobReport::jobPUReportWithDictionary("tjob_fjqzz_ydfbtczkkan_click", kTypeTwo);
                }
            });
    } else if (code == 2) {
        JobReport::jobPUReportWithDictionary("tjob_jlxqy_yqtstc_show", kTypeTwo);
        IMUIUtility::showOkAlertViewTitleMesageCallback("知道了", "下手晚了，他已经被抢了~", "", [](int, const std::optional<std::string>&) {
            JobReport::jobPUReportWithDictionary("tjob_jlxqy_yqtstczdlan_click", kTypeTwo);
        });
    } else if (code == 4) {
        IMUIUtility::showOkAlertViewTitleMesageCallback("我知道了", "你是Zvell客户，无需抢人，系统已帮你邀请过他们了。",
                                                        "", nullptr);
    } else {
        IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
    }
}

JobGrabControlView::GrabCard JobGrabControlView::grabCardTexts(const JobResumeModel& resume) {
    GrabCard card;
    const std::string name = resume.name.value_or("");
    std::string message;
    // The distance form needs both a missing or zero resumeid and a name of at least 6 units. A
    // 5-unit name without a resumeid still takes the resume form below.
    if (resume.resumeid.value_or(0) == 0 && fd::utf16Length(name) > 5) {
        // Six UTF-16 units at most, never half a character.
        card.resumeForm = false;
        // "Zhangsan" becomes "Zhangs", while a name of exactly 6 units stays whole.
        card.name = fd::utf16PrefixOfWholeCharacters(name, 6);
        message = "Ta";
        // With distance "1km" the text reads "Ta（1km）。" before the position is added; without a
        // distance, "Ta" runs straight into the position sentence.
        if (recruiting::usable(resume.grab_distance)) message += "（" + *resume.grab_distance + "）。";
    } else {
        card.name = name;
        std::string summary;
        for (const auto* part : {&resume.sexStr, &resume.educational, &resume.experience})
            if (recruiting::usable(*part)) summary += **part + "/";
        // Drops the last "/": 男, 本科 and 3年 give "男/本科/3年/" and then "男/本科/3年". The check matters
        // because pop_back on an empty string is undefined.
        if (!summary.empty()) summary.pop_back();
        card.details = summary;
        if (recruiting::usable(resume.business)) message += "Ta在" + *resume.business + "，";
        if (recruiting::usable(summary)) message += summary + "，";
    }
    // Shared by both forms. With position 司机 it adds "正在找司机工作。", and the closing sentence follows
    // in any case.
    if (recruiting::usable(resume.applyposition)) message += "正在找" + *resume.applyposition + "工作。";
    card.message = message + kClosingSentence;
    return card;
}

void JobGrabControlView::openGrabChat() {
    auto screen = viewController.lock();
    // The screen is held weakly and may be gone when the reply arrives; the grab itself stays
    // recorded in the status.
    if (!screen || !resumeInfo) return;
    const GrabCard texts = grabCardTexts(*resumeInfo);
    IMChatInputDataObjGrab card;
    card.grabNameMsg = recruiting::fillFormat(recruiting::localized("job_grab_chat_name"), texts.name);
    card.grabInfoMsg = texts.message;
    card.applyposition = resumeInfo->applyposition;
    IMChatInputParamModel params;
    params.uid = resumeInfo->uid;
    params.account = resumeInfo->name;
    params.source = 7;
    params.dataObj = card;
    screen->hidesBottomBarWhenPushed = true;
    // Kept in a member so the chat manager lives on after this method returns.
    jobChat = JobChatMgr::create();
    jobChat->showChatViewWithDataWithResume(*screen, params, resumeInfo);
}
