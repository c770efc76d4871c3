/*
 * Sets up the search bar by handing the resume and the screen on to the base control view.
 */
#include "recruiting/resumes/bars/JobSearchControlView.h"

void JobSearchControlView::initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                 const std::shared_ptr<IMBaseViewController>& screen) {
    JobBaseResumeControlView::initResumeControlViewWithViewController(std::move(resume), screen);
}
