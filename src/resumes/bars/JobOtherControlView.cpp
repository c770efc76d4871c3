/*
 * Fills the bar with one look-up-phone half bar for the same resume and screen, centred, and
 * passes the report type on to it.
 */
#include "resumes/bars/JobOtherControlView.h"

#include "resumes/bars/JobResumeDetailLookUpPhone.h"

void JobOtherControlView::initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                                  const std::shared_ptr<IMBaseViewController>& screen) {
    JobBaseResumeControlView::initResumeControlViewWithViewController(resume, screen);
    lookupPhoneView = initResumeControlView<JobResumeDetailLookUpPhone>(resumeInfo, screen);
    lookupPhoneView->setCenter(ui::Point{frame().width() / 2, frame().height() / 2});
    addSubview(lookupPhoneView);
}

void JobOtherControlView::setReportFromType(int64_t type) {
    JobBaseResumeControlView::setReportFromType(type);
    // The half bar exists once the init method has run; a type set earlier reaches the base class
    // alone.
    if (lookupPhoneView) lookupPhoneView->setReportFromType(type);
}
