/*
 * Runs the search box by turning taps and typing into calls on the home, which does the searching
 * and opens the city choice. Text changes are copied into keyWord, and both the search button and
 * the return key end in clickSearch, which reads that copy. In the other direction the home calls
 * setTitleForZoonBtn or stopIndicatorViewRun, which end the spinner started in initWithFrame. The
 * width of the city title sets three stored numbers, from which layoutSubviews places the button,
 * the divider and the field.
 */
#include "resumes/search/home/JobMainSearchMiddleView.h"

#include "resumes/search/home/JobMainSearchViewController.h"
#include "resumes/search/home/JobSearchHistoryManager.h"

#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/IMTextFieldAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Value.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TextObserving.h"

namespace {
constexpr double kBoxHeight = 37.5, kBoxLeft = 15, kFieldGap = 13;
}

JobMainSearchMiddleView::~JobMainSearchMiddleView() = default;

std::shared_ptr<JobMainSearchMiddleView> JobMainSearchMiddleView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobMainSearchMiddleView>(frame);
    // The overlay's tap, in this panel's own looks.
    view->setUpBlack();
    view->setAlpha(1);
    view->setBackgroundColor(ColorAdditions::imLightBkgColor());
    std::weak_ptr<JobMainSearchMiddleView> weak =
        std::static_pointer_cast<JobMainSearchMiddleView>(view->shared_from_this());

    view->zoonBtn = ui::make<ui::Button>();
    view->zoonBtn->titleLabel().setFont(FontAdditions::im30pxFont());
    view->zoonBtn->setTitleColor(ColorAdditions::imDarkGrayColor());
    view->zoonBtn->setTitleColor(ColorAdditions::imQvOrangeColor(), ui::StateHighlighted);
    // The handler sits in a button this view holds, hence the weak capture. With the view or the
    // home gone, a tap does nothing.
    view->zoonBtn->addTarget(view.get(), [weak](ui::Control&) {
        auto self = weak.lock();
        auto home = self ? self->mainSearchViewCtr.lock() : nullptr;
        if (home) home->switchToZoonList();
    }, ui::TouchUpInside);
    view->addSubview(view->zoonBtn);
    view->zoonArrow = ui::make<ui::ImageView>();
    view->zoonArrow->setImage(ui::Image::named("job_search_pulldown"));
    view->zoonArrow->setContentMode(ui::ContentMode::Center);
    // The arrow lies on the button and must not take the taps meant for it.
    view->zoonArrow->setUserInteractionEnabled(false);
    view->zoonBtn->addSubview(view->zoonArrow);

    view->indicatorView = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    view->indicatorView->setHidesWhenStopped(true);
    view->addSubview(view->indicatorView);
    view->indicatorView->startAnimating();

    // The view passes itself in for the field's callbacks, textFieldDidBeginEditing and
    // textFieldShouldReturn.
    view->searchTf = IMTextFieldAdditions::imNoneBorderSearchView(weak);
    view->searchTf->setPlaceholder(kPlaceholder);
    view->searchTf->setTextColor(ColorAdditions::colorWithHex(0x1B1B1B));
    view->searchTf->setReturnKeyType(ui::ReturnKeyType::Search);
    view->searchTf->setBackgroundColor(ui::Color::clear());
    view->searchTf->setLeftView(nullptr);
    view->searchTf->setLeftViewMode(ui::TextFieldViewMode::Never);
    view->addSubview(view->searchTf);
    // Typed or set by code, the keyword follows the field.
    view->textObservation_ = ui::observeText(*view->searchTf, [weak](const std::string& text) {
        if (auto self = weak.lock()) self->keyWord = text;
    });

    view->searchBtn = ButtonAdditions::imButtonWithYellowColor();
    view->searchBtn->setTitle("搜索简历");
    view->searchBtn->titleLabel().setFont(FontAdditions::imBigBoldFont());
    view->searchBtn->addTarget(view.get(), [weak](ui::Control&) {
        if (auto self = weak.lock()) self->clickSearch();
    }, ui::TouchUpInside);
    view->addSubview(view->searchBtn);

    view->outlineView = ui::make<ui::View>();
    view->outlineView->setBackgroundColor(ui::Color::clear());
    view->outlineView->layer().setBorderWidth(1);
    view->outlineView->layer().setBorderColor(ColorAdditions::imQvOrangeColor());
    // Half the height, 18.75, turns both ends of the outline into half circles.
    view->outlineView->layer().setCornerRadius(kBoxHeight / 2);
    // Added after the button and the field, the outline lies over both, so it would swallow their
    // touches if it accepted any.
    view->outlineView->setUserInteractionEnabled(false);
    view->addSubview(view->outlineView);
    view->_lineView = ui::make<ui::View>();
    view->_lineView->setBackgroundColor(ColorAdditions::imSepLineColor());
    view->outlineView->addSubview(view->_lineView);
    view->layoutSubviews();
    return view;
}

void JobMainSearchMiddleView::layoutSubviews() {
    const double width = ui::Screen::main().bounds().width();
    zoonBtn->setFrame(ui::Rect(kBoxLeft, offsetY, zoonWidth_, kBoxHeight));
    zoonArrow->setFrame(ui::Rect(zoonWidth_ - 15, 0, 15, kBoxHeight));
    // Centred on the box vertically: 21.25 + 13.75 and 16.25 + 18.75 both give 35.
    indicatorView->setFrame(ui::Rect(20, 21.25, 27.5, 27.5));
    // Left edge and width shift by the same title width, so the right edge stays at width - 16,
    // just inside the outline. On a 375-point screen the starting values give 86 + 273 = 359. The
    // max stops a very long title from making the width negative.
    searchTf->setFrame(ui::Rect(fieldLeft_, offsetY, std::max(0.0, width - fieldWidthCut_), kBoxHeight));
    searchBtn->setFrame(ui::Rect(20, 70, width - 40, 44));
    outlineView->setFrame(ui::Rect(kBoxLeft, offsetY, width - 30, kBoxHeight));
    // This frame is relative to the outline, which starts at 15. With a 58-point button the
    // divider stands at 15 + 63 = 78, between the button's end at 73 and the field's start at 86.
    _lineView->setFrame(ui::Rect(zoonWidth_ + 5, kBoxHeight / 4, 0.5, kBoxHeight / 2));
}

void JobMainSearchMiddleView::setTitleForZoonBtn(const std::string& title) {
    if (indicatorView->isAnimating()) indicatorView->stopAnimating();
    zoonBtn->setTitle(title);
    // Measured in the button's own font, which must be set before this runs, as initWithFrame
    // does. A 28-point title gives the starting values 58, 86 and 102; a 60-point title gives a
    // 90-point button, a field from 118 and a cut of 134.
    const double titleWidth = StringSizeAdditions::imSizeWithFont(title, zoonBtn->titleLabel().font()).width;
    zoonWidth_ = titleWidth + 30;
    fieldLeft_ = kBoxLeft + zoonWidth_ + kFieldGap;
    fieldWidthCut_ = 74 + titleWidth;
    layoutSubviews();
}

void JobMainSearchMiddleView::stopIndicatorViewRun() {
    indicatorView->stopAnimating();
    // The failure text takes the same path as a city name, so the button and field are fitted to
    // it too. The home's city is not touched.
    setTitleForZoonBtn(kLocateFailed);
}

void JobMainSearchMiddleView::clickSearch() {
    JobReport::jobPUReportWithDictionary("tjob_jlss_sousjlan_click", fd::Value());
    auto home = mainSearchViewCtr.lock();
    if (!home) return;
    // A keyword such as "null" is passed on as empty, and the home still opens the search screen,
    // only without a keyword.
    home->clickSearchWithString(JobSearchHistoryManager::isUsableText(keyWord) ? keyWord : std::string());
}

void JobMainSearchMiddleView::textFieldDidBeginEditing(ui::TextField&) {
    JobReport::jobPUReportWithDictionary("tjob_fjqzz_sjl_searchbox_click", fd::Value());
}

bool JobMainSearchMiddleView::textFieldShouldReturn(ui::TextField&) {
    clickSearch();
    return true;
}

void JobMainSearchMiddleView::touchesBegan(const ui::Touch& t) {
    // buildPage gives this panel no parent controller, unlike the other three, so a touch beside
    // the field closes the keyboard here.
    endEditing(true);
    JobSearchCustomBlackView::touchesBegan(t);
}
