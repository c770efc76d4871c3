/*
 * Edits one free text and hands it back through the base's reportList. Loading fills the text view
 * from the first selected entry and remembers that text in `tmpLableStr`, which backAction later
 * compares to decide whether to ask about saving. Saving, from the button or from that question,
 * goes through saveButtonClickHandler, which reports and then pops the screen. While the screen is
 * visible, keyboard notifications move the text view and the save button.
 */
#include "company/items/JobCompanySummaryViewController.h"

#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "company/items/JobCompanyEvent.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/Value.h"
#include "settings/options/IMSettingOptionItem.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr double kBarHeight = 64;

std::string summaryKey(const char* key) { return fd::Bundle::main().localizedString(key); }

// Neither empty nor a spelling of null: the placeholder hides for such a text.
bool usable(const std::string& text) {
    if (text.empty() || text == "(null)") return false;
    std::string upper = text;
    // The unsigned char parameter matters: toupper is undefined for negative values, and the bytes
    // of Chinese UTF-8 text are negative where char is signed.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper != "NULL";
}
}  // namespace

// The count is part of the return type, so adding or removing a sample means changing the 5 here
// and in the header. randomTip takes its wrap-around point from size() and follows by itself.
const std::array<const char*, 5>& JobCompanySummaryViewController::sampleTexts() {
    static const std::array<const char*, 5> samples = {
        "东北一家人家常菜馆位于北京市昌平区半截塔村464公交车站向西600米，目前有员工20人，是一家正宗东北家常菜馆，以东北特色杀猪菜为招牌，深受附近顾客喜爱。",
        "坚果多超市于2012年开业，主营干果、坚果、小零食业务，目前有5家店面，员工100人。坚果多本着坚持品质、薄利经营、做大流量、比较优势等经营理念，深受京城广大顾客的喜爱。",
        "天生丽美是一家大型SPA国际直营专业美容连锁机构，2004年成立，现已发展了200多家直营连锁护理中心。现天生丽美面向全国招聘，工资待遇可观，现大量储备经理，美容师，前台！如果你有梦想，天生丽美会给你展示自己的平台！",
        "丰城无缝钢管厂，常年经营成钢、冶钢、鞍钢等长生产的优质无缝钢管，规格齐全，保质保量，钢管厂常年招聘普工、搬运工，有意向者欢迎加入。",
        "秒美时尚沙龙提供发型设计、美睫美甲等服务，位于海淀区五道口华联购物中心三楼F3-365，目前有员工20人，致力于为爱美人士提供最专业的美的服务。",
    };
    return samples;
}

JobCompanySummaryViewController::~JobCompanySummaryViewController() { FD_LOG("%s", ""); }

// Most positions are measured up from the bottom of the view. With a height of 603 the text view
// covers 10 to 298, the sample text starts at y0 = 603 - 64 - 60 - 130 = 349 and ends at 469, and
// the save button covers 489 to 529. The max calls keep heights from going negative in a very
// short view.
void JobCompanySummaryViewController::viewDidLoad() {
    JobCompanyBaseViewController::viewDidLoad();
    setTitle(summaryKey("company_summary"));
    view()->setBackgroundColor(ui::Color::whiteColor());
    const double width = ui::Screen::main().bounds().width();
    const double height = view()->bounds().height();
    // The button handlers capture this weak pointer: the screen owns the buttons, so a strong
    // capture would form a cycle and keep the screen alive.
    std::weak_ptr<JobCompanySummaryViewController> weak =
        std::static_pointer_cast<JobCompanySummaryViewController>(shared_from_this());

    summayView = ui::make<ui::TextView>(ui::Rect(15, 10, width - 30, std::max(0.0, height - 315)));
    summayView->setFont(FontAdditions::imNormalFont());
    summayView->setBackgroundColor(ui::Color::whiteColor());
    summayView->delegate = std::shared_ptr<ui::TextViewDelegate>(weak.lock(), static_cast<ui::TextViewDelegate*>(this));
    view()->addSubview(summayView);

    promptLable = ui::make<ui::Label>(ui::Rect(5, 4, width - 40, 30));
    promptLable->setFont(ui::Font::systemFont(15));
    promptLable->setText("80%求职者都想看，快填写");
    promptLable->setTextColor(ColorAdditions::colorWithStringColorAlpha("#c8c8c8", 1));
    summayView->addSubview(promptLable);

    if (!selectedListData.empty() && selectedListData.front()) {
        // The opening text is kept as the reference for backAction. Without a first entry both it
        // and the text view stay empty, so leaving untouched asks nothing.
        tmpLableStr = selectedListData.front()->optionName.value_or("");
        summayView->setText(tmpLableStr);
    }
    promptLable->setHidden(usable(summayView->text()));

    const double areaTop = summayView->frame().maxY();
    // Added before the labels and buttons below it, so that they are drawn on top of this fill.
    auto background = ui::make<ui::View>(ui::Rect(0, areaTop, width, std::max(0.0, height - areaTop)));
    background->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    view()->addSubview(background);

    const double y0 = height - kBarHeight - 60 - 130;
    auto ask = ui::make<ui::Label>(ui::Rect(40, y0 - 33.5, width - 80, 30));
    ask->setFont(FontAdditions::im30pxFont());
    ask->setText("不会写，看看别人怎么写");
    ask->setTextColor(ColorAdditions::colorWithStringColorAlpha("#1b1b1b", 1));
    view()->addSubview(ask);

    changeButton = ui::make<ui::Button>();
    changeButton->setFrame(ui::Rect(width - 110, y0 - 33.5, 95, 30));
    changeButton->setTitle("换一个");
    changeButton->titleLabel().setFont(FontAdditions::im30pxFont());
    changeButton->setTitleColor(ColorAdditions::imQvOrangeColor());
    changeButton->addTarget(
        this, [weak](ui::Control&) { if (auto self = weak.lock()) self->randomTip(); }, ui::TouchUpInside);
    view()->addSubview(changeButton);

    line = ui::make<ui::View>(ui::Rect(40, y0, width - 80, 0.5));
    line->setBackgroundColor(ColorAdditions::imGrayBkgColor());
    view()->addSubview(line);

    msgLable = ui::make<ui::Label>(ui::Rect(40, y0, width - 80, 120));
    msgLable->setFont(FontAdditions::im26pxFont());
    msgLable->setNumberOfLines(0);
    msgLable->setTextColor(ColorAdditions::imMidLightGrayColor());
    // Sample 0 matches the initial indexNum, so the first tap on the change button moves on to
    // sample 1.
    msgLable->setText(sampleTexts()[0]);
    view()->addSubview(msgLable);

    saveButton = ButtonAdditions::imButtonWithYellowColor();
    saveButton->setTitle(summaryKey("msg_done"));
    saveButton->setFrame(ui::Rect(15, height - kBarHeight - 50, width - 30, 40));
    saveButton->addTarget(
        this, [weak](ui::Control&) { if (auto self = weak.lock()) self->saveButtonClickHandler(); }, ui::TouchUpInside);
    view()->addSubview(saveButton);
}

void JobCompanySummaryViewController::viewDidAppear(bool animated) {
    JobCompanyBaseViewController::viewDidAppear(animated);
    auto& center = fd::NotificationCenter::defaultCenter();
    // Dropping old tokens first keeps a second appearance without a disappearance between from
    // registering the handlers twice. The handlers capture a bare this, so the tokens must not
    // outlive the screen.
    keyboardTokens_.clear();
    keyboardTokens_.push_back(center.observe(ui::Keyboard::kDidShowNotification, nullptr,
                                             [this](const fd::Notification& n) { keyboardDidShow(n); }));
    keyboardTokens_.push_back(center.observe(ui::Keyboard::kWillHideNotification, nullptr,
                                             [this](const fd::Notification& n) { keyboardDidHide(n); }));
}

void JobCompanySummaryViewController::viewDidDisappear(bool animated) {
    JobCompanyBaseViewController::viewDidDisappear(animated);
    keyboardTokens_.clear();
}

// Places the save button just above the keyboard and shrinks the text view to end above the
// button. With a view height of 603 and a keyboard of 253, the text view gets 270 and ends at 280,
// while the button covers 300 to 340, 10 above the keyboard's top at 350.
void JobCompanySummaryViewController::keyboardDidShow(const fd::Notification& note) {
    auto bounds = ui::Keyboard::rectFromUserInfo(note.userInfo, ui::Keyboard::kBoundsKey);
    // The notification's own rectangle is preferred; the shared keyboard height serves when the
    // user info has none.
    const double keyboard = bounds ? bounds->height() : ui::Keyboard::shared().height();
    const double height = view()->bounds().height();
    const ui::Rect area = summayView->frame();
    summayView->setFrame(ui::Rect(area.x(), area.y(), area.width(), std::max(0.0, height - keyboard - 80)));
    const ui::Rect button = saveButton->frame();
    saveButton->setFrame(ui::Rect(button.x(), height - keyboard - 50, button.width(), button.height()));
}

void JobCompanySummaryViewController::keyboardDidHide(const fd::Notification&) {
    const double height = view()->bounds().height();
    const ui::Rect area = summayView->frame();
    summayView->setFrame(ui::Rect(area.x(), area.y(), area.width(), std::max(0.0, height - 80 - 171)));
    const ui::Rect button = saveButton->frame();
    saveButton->setFrame(ui::Rect(button.x(), height - 50, button.width(), button.height()));
}

// Only a replacement that is exactly one line break ends editing. Pasted text that merely contains
// a break goes in and leaves the keyboard up.
bool JobCompanySummaryViewController::shouldChangeText(ui::TextView& view, ui::TextRange, const std::string& text) {
    // A line break ends editing; the break itself is kept.
    if (text == "\n") view.resignFirstResponder();
    return true;
}

// While typing, only emptiness counts: a typed "null" hides the placeholder, although the same
// text handed in at loading would not.
void JobCompanySummaryViewController::textViewDidChange(ui::TextView& view) {
    promptLable->setHidden(!view.text().empty());
}

// Steps through the samples in order, not at random: 0, 1, 2, 3, 4, then 0 again. The wrap must
// come before the lookup, since index 5 is past the end of the array.
void JobCompanySummaryViewController::randomTip() {
    ++indexNum;
    JobReport::jobPUReportWithDictionary("tjob_qyzl_gsjjhyg_click", fd::Value::object());
    if (indexNum >= static_cast<int32_t>(sampleTexts().size())) indexNum = 0;
    msgLable->setText(sampleTexts()[indexNum]);
}

// The text is reported as it stands, untrimmed and possibly empty, with no option id. The report
// comes before the pop, while the screen is still in place.
void JobCompanySummaryViewController::saveButtonClickHandler() {
    JobCompanyEvent::log("tjob_qyzl_gsjjwc_click");
    reportList({IMSettingOptionItem::withIdName(std::nullopt, summayView->text())});
    closePushed();
}

// Compares contents, so typing something and then restoring the opening text leaves without a
// question. Otherwise the screen stays up until the alert answers: index 1 saves and closes, and
// any other index closes without reporting, so the row keeps its old text.
void JobCompanySummaryViewController::backAction() {
    JobReport::jobPUReportWithDictionary("tjob_qyzl_gsjjfh_click", fd::Value::object());
    if (summayView->text() == tmpLableStr) {
        JobCompanyBaseViewController::backAction();
        return;
    }
    std::weak_ptr<JobCompanySummaryViewController> weak =
        std::static_pointer_cast<JobCompanySummaryViewController>(shared_from_this());
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback("保存", "取消", "是否保存修改内容", "",
                                                              [weak](int index, std::optional<std::string>) {
                                                                  // The alert may outlast the screen; the weak pointer
                                                                  // turns a late answer into nothing.
                                                                  auto self = weak.lock();
                                                                  if (!self) return;
                                                                  if (index == 1)
                                                                      self->saveButtonClickHandler();
                                                                  else
                                                                      self->closePushed();
                                                              });
}
