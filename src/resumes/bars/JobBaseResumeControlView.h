#pragma once

#include "storage/models/JobResumeModel.h"

#include "ui/View.h"

#include <cstdint>
#include <memory>

class IMBaseViewController;

// Base of the resume detail's control bars and of the half bars inside them: a strip 50
// points high at the bottom of the detail screen's content, light background, a hairline on
// top. A bar is made with initResumeControlView<T>(resume, screen), which runs the virtual
// initResumeControlViewWithViewController; every member calls the base version first and
// then builds its content. The resume is the screen's own object; the screen is held weakly.
class JobBaseResumeControlView : public ui::View {
public:
    std::string typeName() const override { return "JobBaseResumeControlView"; }

    template <class T>
    static std::shared_ptr<T> initResumeControlView(std::shared_ptr<JobResumeModel> resume,
                                                    const std::shared_ptr<IMBaseViewController>& screen) {
        auto bar = ui::make<T>();
        bar->initResumeControlViewWithViewController(std::move(resume), screen);
        return bar;
    }
    virtual void initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                         const std::shared_ptr<IMBaseViewController>& screen);

    std::shared_ptr<JobResumeModel> resumeInfo;
    std::weak_ptr<IMBaseViewController> viewController;
    std::shared_ptr<ui::View> lineView;

    int64_t fromType() const { return fromType_; }
    virtual void setFromType(int64_t type) { fromType_ = type; }
    int64_t reportFromType() const { return reportFromType_; }
    // Containers pass it on to their half bars.
    virtual void setReportFromType(int64_t type) { reportFromType_ = type; }

    // Height of the detail screen's content: the screen less its bars (64 points, or 44 and
    // the status bar's 20 before system 7).
    static double contentHeight();

protected:
    // Half bars: no top line, half the screen wide and one line of the title in the big font high,
    // keeping the vertical position.
    void becomeHalfBar(const std::string& title);

private:
    int64_t fromType_ = 0;
    int64_t reportFromType_ = 0;
};
