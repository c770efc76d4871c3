#include "hub/support/JobFreeLoginTipView.h"

#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Log.h"
#include "foundation/Value.h"
#include "hub/support/JobLoginGate.h"
#include "ui/AttributedString.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

std::shared_ptr<JobFreeLoginTipView> JobFreeLoginTipView::initWithFrame(const ui::Rect& frame) {
    return ui::make<JobFreeLoginTipView>(frame);
}

JobFreeLoginTipView::JobFreeLoginTipView(const ui::Rect& frame) : ui::View(frame) {
    if (frame.height() > 0) height = frame.height();
}

JobFreeLoginTipView::~JobFreeLoginTipView() { FD_LOG("dealloc JobFreeLoginTipView"); }

ui::Label& JobFreeLoginTipView::tipLabel() {
    if (tipLabel_) return *tipLabel_;
    const double width = ui::Screen::main().bounds().width();
    setBackgroundColor(ColorAdditions::colorWithHexAlpha(0x000000, 0.6f));
    tipLabel_ = ui::make<ui::Label>(ui::Rect(0, 0, width, height));
    tipLabel_->setBackgroundColor(ui::Color::clear());
    tipLabel_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(tipLabel_);

    auto closeImage = ui::Image::named("job_assis_sysmsg_close");
    const double imageWidth = closeImage ? closeImage->size().width : 0;
    closeButton = ui::Button::withType(ui::ButtonType::Custom);
    closeButton->setFrame(ui::Rect(width - imageWidth - 30, 0, imageWidth + 30, height));
    closeButton->setImage(closeImage);
    closeButton->addTarget(this, [this](ui::Control&) { hideView(); }, ui::TouchUpInside);
    addSubview(closeButton);

    loginButton = ui::Button::withType(ui::ButtonType::Custom);
    loginButton->setFrame(ui::Rect(0, 0, closeButton->frame().x(), height));
    loginButton->addTarget(this, [this](ui::Control&) { needLogin(); }, ui::TouchUpInside);
    addSubview(loginButton);
    return *tipLabel_;
}

void JobFreeLoginTipView::showViewWithTextKeyWithFont(const std::string& shown, const std::optional<std::string>& keyWord,
                                                      std::optional<ui::Font> font) {
    text = shown;
    key = keyWord;
    ui::Label& label = tipLabel();
    ui::TextAttributes whole;
    whole.font = font ? *font : FontAdditions::im30pxFont();
    whole.foreground = ui::Color::whiteColor();
    ui::AttributedString styled(shown, whole);
    if (keyWord && !keyWord->empty()) {
        const auto at = shown.find(*keyWord);
        if (at != std::string::npos) {
            ui::TextAttributes orange;
            orange.foreground = ColorAdditions::imQvOrangeColor();
            styled.addAttributes(orange, {ui::utf16Length(shown.substr(0, at)), ui::utf16Length(*keyWord)});
        }
    }
    label.setAttributedText(styled);
    loginButton->setAccessibilityLabel(shown);
    const double width = ui::Screen::main().bounds().width();
    const ui::Size size = ui::measureText(shown, FontAdditions::im30pxFont(), {width, height});
    label.setFrame(ui::Rect((closeButton->frame().x() + 10 - size.width) / 2, (height - size.height) / 2, size.width,
                            size.height));
}

void JobFreeLoginTipView::hideView() {
    if (type == 0) JobReport::jobPUReportWithDictionary("tjob_fjqzz_plq_fcts1no_click", fd::Value());
    if (type == 1) JobReport::jobPUReportWithDictionary("tjob_fjqzz_ktl_fcts1no_click", fd::Value());
    removeFromSuperview();
}

void JobFreeLoginTipView::needLogin() {
    if (type == 0) JobReport::jobPUReportWithDictionary("tjob_fjqzz_plq_fcts1yes_click", fd::Value());
    if (type == 1) JobReport::jobPUReportWithDictionary("tjob_fjqzz_ktl_fcts1yes_click", fd::Value());
    JobLoginGate::needLogin(false);
}
