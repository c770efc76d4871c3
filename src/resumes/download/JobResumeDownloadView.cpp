/*
 * Runs one resume download from the first question to the phone number, steered by the server's
 * result codes. setCurrentControll sends the confirmation, resumeDownloadSuccess acts on its
 * answer, and once the user agrees the download reply arrives in resumeDownloadCmdSuccess. If that
 * reply asks for a code, the pop-up calls resumeAuthcodeConfirmPressedWithModel, which downloads
 * again and leads back to the same handler. The resume id must be set before setCurrentControll,
 * which reads it at once.
 */
#include "resumes/download/JobResumeDownloadView.h"

#include "storage/models/JobPublishEntry.h"

#include "base/ValueReading.h"
#include "net/phone/IMUtilityPhone.h"
#include "net/report/JobReport.h"
#include "foundation/Bundle.h"
#include "foundation/UrlOpener.h"
#include "foundation/Value.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"
#include "hub/support/RecruitingBasics.h"

namespace {
// A null for a missing key or a non-object lets lookups be nested, as for "msgContent" inside
// "result", with no check at each step.
fd::Value field(const fd::Value& dictionary, const char* key) {
    return dictionary.is_object() && dictionary.contains(key) ? dictionary.at(key) : fd::Value();
}
}  // namespace

std::shared_ptr<JobResumeDownloadView> JobResumeDownloadView::initWithResumeId(std::optional<std::string> resumeId) {
    auto view = ui::make<JobResumeDownloadView>();
    view->resumeId = std::move(resumeId);
    return view;
}

std::shared_ptr<JobResumeDownloadView> JobResumeDownloadView::self() {
    return std::static_pointer_cast<JobResumeDownloadView>(shared_from_this());
}

fd::Value JobResumeDownloadView::userType() {
    auto vip = IMMemMgr::sharedInstance().zpVipInfo;
    return vip ? vip->isvip : fd::Value();
}

ui::ViewController* JobResumeDownloadView::viewController() {
    for (ui::Responder* r = superview() ? superview()->nextResponder() : nullptr; r; r = r->nextResponder())
        if (auto* screen = dynamic_cast<ui::ViewController*>(r)) return screen;
    return nullptr;
}

void JobResumeDownloadView::setCurrentControll(const std::shared_ptr<IMBaseViewController>& screen) {
    currentControll_ = screen;
    if (!screen) return;
    if (!resumeId) {
        // Nothing could be asked, so no loading view waits for an answer.
        IMUIUtility::showFailedHintCompletionBlock(JobResumeDownloadProxy::kFailedText, nullptr);
        return;
    }
    // The proxy's delegate pointer and the alert callbacks are weak, so without the subview link
    // the dialogue could be destroyed before an answer arrives.
    setFrame(ui::Rect(0, 0, 0, 0));
    screen->view()->addSubview(self());
    IMUIUtility::showLoading("正在请求，请稍等...");
    downloadProxy = JobResumeDownloadProxy::create();
    downloadProxy->delegate = self();
    downloadProxy->reqResumeDownloadWithIdUserType(resumeId, userType());
}

void JobResumeDownloadView::resumeDownloadSuccess(const fd::Value& reply) {
    IMUIUtility::hideLoading();
    fd::Value r = field(reply, "result");
    int64_t c = ValueReading::longLongValue(field(reply, "resultcode"));
    std::string message = ValueReading::description(field(r, "msgContent"));
    std::weak_ptr<JobResumeDownloadView> weak = self();
    if (c == 0) {
        if (ValueReading::description(field(r, "canDown")) != "true") {
            IMUIUtility::showOkAlertViewTitleMesageCallback(recruiting::localized("Confirm"), "", message, nullptr);
            return;
        }
        JobReport::jobPUReportWithDictionary("tjob_jlxq_jianlxztc_show", fd::Value());
        fd::Value proposed = field(r, "downType");
        IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
            recruiting::localized("job_download_ok"), recruiting::localized("Cancel"), "", message,
            [weak, proposed](int index, std::optional<std::string>) {
                auto s = weak.lock();
                if (!s || index != 1) return;
                JobReport::jobPUReportWithDictionary("tjob_jlxq_jianlxztcxzjlan_click", fd::Value());
                IMUIUtility::showLoading("正在下载简历，请稍等...");
                // The type is kept in the view as well as sent, because a later download with a
                // code takes it from here. A null proposal leaves it unset, so no "downType" goes
                // out.
                s->downType =
                    proposed.is_null() ? std::nullopt : std::optional<std::string>(ValueReading::description(proposed));
                s->downloadProxy->reqResumeDownloadWithTypeResumeIdUserType(s->downType, s->resumeId, userType());
            });
    } else if (c == -99) {
        // For -99 the paylist becomes one package object per item. A paylist that is not an array
        // leaves the list empty, and the balance still goes to a delegate that takes the buy page.
        std::vector<std::shared_ptr<JobBuyResumeLevelModelObj>> levels;
        fd::Value list = field(r, "paylist");
        if (list.is_array())
            for (const auto& item : list)
                levels.push_back(IMBaseObjectModel::initWithDictionary<JobBuyResumeLevelModelObj>(item));
        JobBuyResumeMdObj buy;
        buy.setUpbalanceRemainBuyResumeLevelArray(ValueReading::doubleValue(field(r, "balanceremain")), std::move(levels));
        auto d = delegate.lock();
        if (d && d->respondsToShowBuyPage()) d->showBuyPageAlertViewWithBuyUrl(buy, field(r, "buyurl"));
    } else if (c == -98) {
        // For -98 no download request follows: the server's "phone" is handed on under
        // "phoneNumber", the key the delegate expects, before the message is shown.
        fd::Value back = fd::Value::object();
        if (r.is_object() && r.contains("phone")) back["phoneNumber"] = r.at("phone");
        if (auto d = delegate.lock()) d->resumeDownloadSuccessBack(back);
        IMUIUtility::showOkAlertViewTitleMesageCallback(recruiting::localized("Confirm"), "", message, nullptr);
    } else if (c == -97) {
        IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
            recruiting::localized("job_resume_search_pushresume"), recruiting::localized("Cancel"), "", message,
            [weak](int index, std::optional<std::string>) {
                auto s = weak.lock();
                if (!s || index != 1) return;
                // The starting screen is held weakly, so it may be gone by the time the user
                // answers; the responder chain is then searched for a screen to publish from.
                std::shared_ptr<ui::ViewController> screen = s->currentControll();
                if (!screen) {
                    auto* found = s->viewController();
                    if (found) screen = found->shared_from_this();
                }
                JobPublishEntry::setFromType(125);
                JobPublishEntry::loadPublishLimitedData(screen);
            });
    }
}

void JobResumeDownloadView::resumeDownloadFail(const std::string& text) {
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(text, nullptr);
}

void JobResumeDownloadView::resumeDownloadCmdFail(const std::string& text) {
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(text, nullptr);
}

void JobResumeDownloadView::dismissAuthcodeView() {
    if (auto open = resumeAuthcodeView.lock()) open->dismiss();
    resumeAuthcodeView.reset();
}

void JobResumeDownloadView::resumeDownloadCmdSuccess(const fd::Value& reply) {
    IMUIUtility::hideLoading();
    if (!reply.is_object()) {
        IMUIUtility::showFailedHintCompletionBlock(JobResumeDownloadProxy::kFailedText, nullptr);
        return;
    }
    auto model = IMBaseObjectModel::initWithDictionary<JobResumeDownloadModel>(field(reply, "result"));
    int64_t c = ValueReading::longLongValue(field(reply, "resultcode"));
    if (c == -3) {
        // For -3 the pop-up stays open and shows the message itself, so the user can type again
        // without starting over.
        if (auto open = resumeAuthcodeView.lock()) open->appearFeedbackErrorMsg(model->msgContent.value_or(""));
        return;
    }
    if (c == -2) {
        // For -2 an open pop-up is closed before the new one is shown, so there is one at a time.
        // The new one gets the fresh model, whose sign and cid the download with a code sends
        // back.
        dismissAuthcodeView();
        auto screen = currentControll();
        auto* nav = screen ? screen->navigationController() : nullptr;
        std::shared_ptr<ui::View> host = nav ? nav->view() : screen ? screen->view() : nullptr;
        resumeAuthcodeView = JobResumeAuthcodeView::showFromSuperViewDelegateModel(host, self(), model);
        return;
    }
    if (c != 0) {
        dismissAuthcodeView();
        IMUIUtility::showFailedHintCompletionBlock(JobResumeDownloadProxy::kFailedText, nullptr);
        return;
    }
    // A result code of 0 is not enough: "success" must also read "true". For a missing or
    // different value the server's message is shown and an open pop-up stays.
    if (model->success.value_or("") != "true") {
        IMUIUtility::showFailedHintCompletionBlock(model->msgContent.value_or(""), nullptr);
        return;
    }
    dismissAuthcodeView();
    if (auto d = delegate.lock()) d->resumeDownloadSuccessBack(reply);
    // The delegate has already been told in both cases; fromType just picks the closing alert, a
    // plain message for a non-zero value or the offer to call for 0.
    if (fromType != 0) {
        IMUIUtility::showOkAlertViewTitleMesageCallback(
            recruiting::localized("Confirm"), "",
            ValueReading::description(field(field(reply, "result"), "msgContent")), nullptr);
        return;
    }
    std::string phone = ValueReading::description(field(reply, "phoneNumber"));
    // The number is copied into the callback and dial is static, so calling works even if this
    // view is gone by then.
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        recruiting::localized("call"), recruiting::localized("close"), "", "简历下载成功！\n求职者电话： " + phone,
        [phone](int index, std::optional<std::string>) {
            if (index == 1) dial(phone);
        });
}

void JobResumeDownloadView::resumeAuthcodeConfirmPressedWithModel(const std::shared_ptr<JobResumeDownloadModel>& model) {
    if (!model) return;
    IMUIUtility::showLoading("正在下载简历，请稍等...");
    // The type that came with the reply gives way to the one the user agreed to. The pop-up is
    // left open here, since the next reply decides whether it shows an error or is closed.
    model->downType = downType;
    downloadProxy->reqResumeDownloadWithModelUserType(*model, userType());
}

bool JobResumeDownloadView::dial(const std::string& number) {
    const std::string dialled = IMUtilityPhone::dialledNumber(number);
    if (dialled.empty()) return false;
    return fd::UrlOpener::shared().openURL("tel://" + dialled);
}
