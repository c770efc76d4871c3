/*
 * Sets up the grab bar by handing the resume and the screen on to the base control view.
 */
#include "recruiting/resumes/bars/JobGrabControlView.h"

void JobGrabControlView::initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                 const std::shared_ptr<IMBaseViewController>& screen) {
    JobBaseResumeControlView::initResumeControlViewWithViewController(std::move(resume), screen);
}
