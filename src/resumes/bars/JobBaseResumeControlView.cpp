/*
 * Gives the control bars their shared geometry and look, placing each at the bottom of the content
 * area and letting half bars shrink from that frame.
 */
#include "resumes/bars/JobBaseResumeControlView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Device.h"
#include "ui/Screen.h"

#include <cstdlib>

double JobBaseResumeControlView::contentHeight() {
    const int major = std::atoi(fd::Device::current().systemVersion().c_str());
    // atoi gives 0 for a version that does not start with a number, and that is treated as a
    // modern system.
    const bool modern = major >= 7 || major == 0;
    return ui::Screen::main().size().height - (modern ? 64 : 44 + 20);
}

void JobBaseResumeControlView::initResumeControlViewWithViewController(
    std::shared_ptr<JobResumeModel> resume, const std::shared_ptr<IMBaseViewController>& screen) {
    const double width = ui::Screen::main().size().width;
    setFrame(ui::Rect(0, contentHeight() - 50, width, 50));
    resumeInfo = std::move(resume);
    viewController = screen;
    setBackgroundColor(ColorAdditions::imLightBkgColor());
    // The hairline is created once, so running this again renews frame, resume and screen without
    // stacking a second line.
    if (!lineView) {
        lineView = ui::make<ui::View>(ui::Rect(0, 0, width, 0.5));
        lineView->setBackgroundColor(ColorAdditions::imSepLineColor());
        addSubview(lineView);
    }
}

void JobBaseResumeControlView::becomeHalfBar(const std::string& title) {
    // Hidden rather than removed, so lineView stays set and a repeated initialisation does not add
    // a new one.
    if (lineView) lineView->setHidden(true);
    const double height = StringSizeAdditions::imSizeWithFont(title, FontAdditions::imBigFont()).height;
    setFrame(ui::Rect(frame().x(), frame().y(), ui::Screen::main().size().width / 2, height));
}
