/*
 * Puts a verification-code view over another view, requests the SMS straight away and passes the
 * entered code on. The code travels inside the shared model, which is updated before the delegate
 * is called.
 */
#include "recruiting/resumes/download/JobResumeAuthcodeView.h"

#include "recruiting/resumes/download/JobResumeDownloadProxy.h"

#include "ui/Label.h"

std::shared_ptr<JobResumeAuthcodeView> JobResumeAuthcodeView::showFromSuperViewDelegateModel(
    const std::shared_ptr<ui::View>& superview, std::weak_ptr<JobResumeAuthcodeDelegate> delegate,
    std::shared_ptr<JobResumeDownloadModel> model) {
    auto view = ui::make<JobResumeAuthcodeView>();
    view->delegate = std::move(delegate);
    view->model = std::move(model);
    // Without a superview nothing is placed or labelled, but the SMS is still requested below.
    if (superview) {
        view->setFrame(ui::Rect(20, 120, superview->bounds().width() - 40, 60));
        auto label = ui::make<ui::Label>(ui::Rect(0, 0, view->frame().width(), 60));
        label->setText(view->model ? view->model->showMobile.value_or("") : std::string());
        view->addSubview(label);
        superview->addSubview(view);
    }
    // The view owns the proxy, so it outlives this function while the answer is pending.
    view->proxy_ = JobResumeDownloadProxy::create();
    // An answer that arrives after the view is gone is dropped.
    std::weak_ptr<JobResumeAuthcodeView> weak = std::static_pointer_cast<JobResumeAuthcodeView>(view->shared_from_this());
    view->proxy_->resumeSendAuthcodeWithCidSignCallBack(view->model ? view->model->cid : std::nullopt,
                                                        view->model ? view->model->sendSign : std::nullopt,
                                                        [weak](const fd::Value&, bool ok) {
                                                            if (auto self = weak.lock()) self->smsSent = ok;
                                                        });
    return view;
}

void JobResumeAuthcodeView::dismiss() {
    dismissed = true;
    removeFromSuperview();
}

void JobResumeAuthcodeView::confirm(const std::string& code) {
    // An empty code or a missing model ends here, and the delegate hears nothing.
    if (code.empty() || !model) return;
    model->code = code;
    if (auto d = delegate.lock()) d->resumeAuthcodeConfirmPressedWithModel(model);
}
