#include "hub/JobMsgCompanyView.h"

#include "hub/support/UserValues.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Value.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Button.h"
#include "ui/Label.h"

std::shared_ptr<JobMsgCompanyView> JobMsgCompanyView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<JobMsgCompanyView>(new JobMsgCompanyView(frame));
    view->build();
    return view;
}

JobMsgCompanyView::~JobMsgCompanyView() = default;

void JobMsgCompanyView::build() {
    const double width = frame().width(), height = frame().height();
    setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.5));
    label = ui::make<ui::Label>(ui::Rect(8, 0, 0, 0));
    label->setTag(kLabelTag);
    label->setNumberOfLines(2);
    label->setFont(ui::Font::systemFont(13));
    label->setTextColor(ui::Color::whiteColor());
    label->setText("完善企业资料，求职者关注度提升87%");
    label->sizeToFit();
    label->setFrame(ui::Rect(8, (height - label->frame().height()) / 2, label->frame().width(), label->frame().height()));
    addSubview(label);

    std::weak_ptr<JobMsgCompanyView> weak = std::static_pointer_cast<JobMsgCompanyView>(shared_from_this());
    closeButton = ui::Button::withType(ui::ButtonType::Custom);
    closeButton->setFrame(ui::Rect(width - 3 - 16, 4, 16, 16));
    closeButton->setBackgroundColor(ui::Color::clear());
    closeButton->setImage(ui::Image::named("jobgrab_close"));
    closeButton->setAccessibilityLabel("company_prompt_close");
    closeButton->addTarget(this, [weak](ui::Control&) { if (auto self = weak.lock()) self->close(); }, ui::TouchUpInside);
    addSubview(closeButton);

    lookButton = ui::Button::withType(ui::ButtonType::Custom);
    // From 82 to 24 points short of the right edge, beside the words and the close button.
    lookButton->setFrame(ui::Rect(width - 82, 12, 82 - 24, 25));
    lookButton->setBackgroundColor(ColorAdditions::imQvOrangeColor());
    lookButton->setTitle("立即完善");
    lookButton->setTitleColor(ui::Color::whiteColor());
    lookButton->titleLabel().setFont(ui::Font::systemFont(12));
    lookButton->layer().setCornerRadius(2);
    lookButton->addTarget(this, [weak](ui::Control&) {
        if (auto self = weak.lock(); self && self->lookAction) self->lookAction();
    }, ui::TouchUpInside);
    addSubview(lookButton);

    JobReport::jobPUReportWithDictionary("tjob_xxl_qyzlydfc_show", fd::Value());
    observer_ = fd::NotificationCenter::defaultCenter().observe("MyCircleSwitchChanged", nullptr,
                                                                    [weak](const fd::Notification&) {
                                                                        if (auto self = weak.lock()) self->tongZhi();
                                                                    });
    savedObserver_ = fd::NotificationCenter::defaultCenter().observe("JobCompanyProfileSaved", nullptr,
                                                                     [weak](const fd::Notification&) {
                                                                         if (auto self = weak.lock()) self->tongZhi();
                                                                     });
}

void JobMsgCompanyView::didMoveToSuperview() {
    if (placed) placed(superview() != nullptr);
}

void JobMsgCompanyView::close() {
    JobReport::jobPUReportWithDictionary("tjob_xxl_qyzlydfcgb_click", fd::Value());
    removeFromSuperview();
}

void JobMsgCompanyView::tongZhi() {
    auto percent = storedUserValue("Job_CompanyInfo_per");
    if (percent && ValueReading::textLongLongValue(*percent) == 100) close();
}
