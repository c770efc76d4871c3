/*
 * Wires the immediate-placement view to the edit-info request. The base class runs the build step
 * when the view is made and the send step once it has loaded, so `stickyPostView` exists by the
 * time the answer fills it.
 */
#include "promotion/top/IMStickyPostWithProlongViewController.h"

#include "foundation/Bundle.h"
#include "promotion/top/IMStickyPostCodes.h"
#include "promotion/top/IMStickyPostDataModel.h"
#include "promotion/top/IMStickyPostWithNow.h"
#include "ui/Screen.h"

std::shared_ptr<IMStickyPostWithProlongViewController> IMStickyPostWithProlongViewController::initWithStickyPostReqInfo(
    std::shared_ptr<IMStickyPostReqInfo> info) {
    return std::make_shared<IMStickyPostWithProlongViewController>(std::move(info));
}

void IMStickyPostWithProlongViewController::buildStickyPostView() {
    setTitle(fd::Bundle::main().localizedString("business_stickypost_continue_title"));
    const ui::Size screen = ui::Screen::main().size();
    stickyPostView = IMStickyPostWithNow::initWithStickyPostReqInfo(stickyPostReqInfo);
    stickyPostView->setFrame({0, 0, screen.width, screen.height - 64});
    // `shared_from_this` needs the screen to be owned by a shared_ptr already, which the factory
    // above arranges.
    stickyPostView->setViewController(std::static_pointer_cast<IMBaseViewController>(shared_from_this()));
    stickyPostView->delegate = delegate;
    stickyPostView->optionType = IMStickyPostOption::kChange;
    view()->addSubview(stickyPostView);
}

void IMStickyPostWithProlongViewController::sendStickyPostRequest() {
    stickyPostProxy->reqStickyPostEditInfoWithStickyPostReqInfo(*stickyPostReqInfo);
}

void IMStickyPostWithProlongViewController::reqStickyPostEditInfoSuccess(const std::shared_ptr<IMStickyPostDataModel>& offers) {
    stickyPostRequestDone();
    // A missing answer and a missing list both become an empty list, so the view is filled either
    // way and null is not dereferenced here.
    stickyPostView->setImmediatalyItems(offers && offers->rtTop ? *offers->rtTop : IMStickyPostDataModel::ImmediateList{});
}

// The message is dropped; the user gets the retry alert instead.
void IMStickyPostWithProlongViewController::reqStickyPostEditInfoFail(const std::string&) { stickyPostRequestFailed(); }
