/*
 * Fills the given frame with a light grey background and one centred message.
 */
#include "resumes/search/JobSearchListEmptyView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Label.h"

std::shared_ptr<JobSearchListEmptyView> JobSearchListEmptyView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobSearchListEmptyView>(frame);
    view->setBackgroundColor(ui::Color::rgba(240 / 255.0, 240 / 255.0, 240 / 255.0));
    // A band 100 high in the middle of the frame: for a height of 500 it runs from 200 to 300. It
    // is worked out once, from the frame given at creation.
    view->textLabel = ui::make<ui::Label>(ui::Rect(0, (frame.height() - 100) / 2, frame.width(), 100));
    view->textLabel->setText(kText);
    view->textLabel->setTextAlignment(ui::TextAlignment::Center);
    view->textLabel->setNumberOfLines(0);
    view->textLabel->setFont(FontAdditions::im28pxFont());
    view->textLabel->setTextColor(ColorAdditions::imMidLightGrayColor());
    view->addSubview(view->textLabel);
    return view;
}
