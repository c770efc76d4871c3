/*
 * Reads the codes of a failed publish and answers with a new card, a message on the open card or
 * an alert. The screen is remembered weakly first, because showCard needs it as the host and the
 * card's result is later forwarded to it. At most one card is held: showCard dismisses the old one
 * before it makes another.
 */
#include "account/binding/JobMonkeyKingManager.h"

#include "account/binding/JobMonkeyKingView.h"
#include "base/ValueReading.h"
#include "foundation/Bundle.h"
#include "storage/models/JobPublishFailedModel.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"

namespace {

void alert(const std::string& message) {
    IMUIUtility::showOkAlertViewTitleMesageCallback(fd::Bundle::main().localizedString("Confirm", "Confirm"), "",
                                                    message, nullptr);
}

}  // namespace

void JobMonkeyKingManager::jobPublishFailManagerResultMsgController(
    JobPublishFailedModel& model, const std::string&, const std::shared_ptr<IMBaseViewController>& screen) {
    IMUIUtility::hideLoading();
    controller = screen;
    // A binding code takes precedence: when it is present, gokucode is not read at all.
    if (model.gokubdcode) {
        const int code = ValueReading::textIntValue(*model.gokubdcode);
        // These two codes are shown on the open card, so the user can go on there; without a card
        // nothing appears.
        if (code == 529 || code == 530) {
            if (jobMonkeyView) jobMonkeyView->appearFeedbackErrorMsg(model.gokubdmsg.value_or(""));
        } else {
            alert(model.gokubdmsg.value_or(""));
        }
        return;
    }
    // Codes 1 and 2 ask for binding, 3 and 4 for validation; the odd one of each pair sets
    // canUseMobile.
    switch (ValueReading::textIntValue(model.gokucode.value_or(""))) {
    case 1: return showCard(model, true, true);
    case 2: return showCard(model, true, false);
    case 3: return showCard(model, false, true);
    case 4: return showCard(model, false, false);
    case 5:
        if (jobMonkeyView) jobMonkeyView->appearFeedbackErrorMsg(model.gokumsg.value_or(""));
        return;
    case 6: return alert(model.gokumsg.value_or(""));
    default: return;
    }
}

void JobMonkeyKingManager::showCard(JobPublishFailedModel& model, bool bind, bool canUseMobile) {
    jobMonkeyKingViewDismiss();
    // Must be set before the card is built, since the card is made from this model.
    model.canUseMobile = canUseMobile;
    auto screen = controller.lock();
    if (!screen) return;
    ui::View* host = screen->navigationController() ? screen->navigationController()->view().get() : screen->view().get();
    // Needs the manager to be owned by a shared_ptr; otherwise shared_from_this throws.
    auto self = shared_from_this();
    jobMonkeyView = bind ? JobMonkeyKingView::showBindFromSuperViewDelegateModel(*host, self, model)
                         : JobMonkeyKingView::showCaptchaFromSuperViewDelegateModel(*host, self, model);
}

void JobMonkeyKingManager::jobMonkeyKingViewDismiss() {
    if (jobMonkeyView) jobMonkeyView->dismiss();
    // Clearing the pointer makes a second call do nothing.
    jobMonkeyView.reset();
}

void JobMonkeyKingManager::monkeyKingConfirmPressedWithDict(const fd::Value& dict) {
    if (auto screen = controller.lock()) screen->monkeyKingConfirmPressedWithDict(dict);
}
