/*
 * Offers a day, an hour and a minute on three wheels and returns the choice to a delegate. The
 * state is selectedListData, which holds row numbers as text, one per wheel, while listData holds
 * the labels; timeText joins the two. viewDidLoad creates the picker before loadData fills it and
 * sets the starting rows. Confirming, from the popup's button or the navigation bar's, runs the
 * same handler, which reports first and closes afterwards.
 */
#include "invitations/interview/JobCalendarViewController.h"

#include "foundation/Bundle.h"
#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/Value.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/popup/IMPopupView.h"

#include <cstdlib>

namespace {
constexpr const char* kConfirm = "确认";

// The decimal text's integer value; 0 when it does not start with one.
int intValueOf(const std::string& text) { return std::atoi(text.c_str()); }
}  // namespace

// The first argument is ignored. An absent selection makes loadData start at the current time,
// whereas an empty vector counts as a selection and gets no such defaults.
std::shared_ptr<JobCalendarViewController> JobCalendarViewController::initWithDataWithSelectedData(
    const std::any&, std::optional<std::vector<std::string>> selected) {
    auto chooser = std::make_shared<JobCalendarViewController>();
    chooser->isChange = false;
    chooser->selectedListData = std::move(selected);
    return chooser;
}

void JobCalendarViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    // The title has to be set before loadData, which passes it on to the popup.
    setTitle(fd::Bundle::main().localizedString("job_chat_inter_title_0"));
    initChildren();
    loadData();
}

void JobCalendarViewController::initChildren() {
    const double width = ui::Screen::main().bounds().width();
    pickerView = ui::make<ui::PickerView>(ui::Rect(0, 0, width, kPickerHeight));
    auto self = std::static_pointer_cast<JobCalendarViewController>(shared_from_this());
    // These pointers share ownership with self but point at the interface part of the object, so
    // no second reference count is created for it.
    pickerView->dataSource = std::shared_ptr<ui::PickerViewDataSource>(self, static_cast<ui::PickerViewDataSource*>(this));
    pickerView->delegate = std::shared_ptr<ui::PickerViewDelegate>(self, static_cast<ui::PickerViewDelegate*>(this));
    view()->addSubview(pickerView);
}

void JobCalendarViewController::loadData() {
    const fd::Calendar calendar;
    const double now = fd::clock().now();
    std::vector<std::string> days, hours, minutes;
    // Today and the 29 days after it, across month and year ends.
    for (int i = 0; i < kDays; ++i) {
        // Going through the calendar carries the date over month ends: opened on 30 January, row 2
        // reads "2月1日".
        auto day = calendar.components(calendar.addingDays(now, i));
        days.push_back(std::to_string(day.month) + "月" + std::to_string(day.day) + "日");
    }
    for (int h = 0; h < 24; ++h) hours.push_back(std::to_string(h) + "时");
    for (int m = 0; m < 60; ++m) minutes.push_back(std::to_string(m) + "分");
    listData = {days, hours, minutes};
    // The wheels must know their rows before selectRow below can move them.
    pickerView->reloadAllComponents();

    if (!selectedListData) {
        auto today = calendar.components(now);
        // Hours and minutes start at 0, so their values double as row numbers: at 14:05 the
        // selection becomes "0", "14", "5", with 0 standing for today.
        selectedListData = std::vector<std::string>{"0", std::to_string(today.hour), std::to_string(today.minute)};
    }
    // Entries beyond the three wheels are ignored, and with fewer entries the remaining wheels are
    // not moved.
    const size_t wheels = std::min<size_t>(selectedListData->size(), 3);
    for (size_t i = 0; i < wheels; ++i)
        pickerView->selectRow(intValueOf((*selectedListData)[i]), static_cast<int>(i), true);

    std::weak_ptr<JobCalendarViewController> weak =
        std::static_pointer_cast<JobCalendarViewController>(shared_from_this());
    // The callback is handed to the popup or the navigation button, so it holds the chooser weakly
    // and does nothing once that is gone.
    auto confirm = [weak] {
        if (auto self = weak.lock()) self->rightButtonClickHandler();
    };
    if (auto popup = IMPopupView::imPopupView(*this)) {
        popup->popupViewWithContentHeightTitle(kPickerHeight, title());
        popup->addFinishBtnTargetAction(kConfirm, confirm);
    } else {
        initNavigationRightTextButtonAction(kConfirm, confirm);
    }
}

int JobCalendarViewController::numberOfRowsInComponent(ui::PickerView&, int component) {
    // listData is empty until loadData runs, so a picker that asks earlier gets zero rows.
    if (component < 0 || component >= static_cast<int>(listData.size())) return 0;
    return static_cast<int>(listData[component].size());
}

std::optional<std::string> JobCalendarViewController::titleForRow(ui::PickerView&, int row, int component) {
    if (component < 0 || component >= static_cast<int>(listData.size())) return std::string();
    const auto& rows = listData[component];
    if (row < 0 || row >= static_cast<int>(rows.size())) return std::string();
    return rows[row];
}

void JobCalendarViewController::didSelectRow(ui::PickerView&, int row, int component) {
    // A wheel without an entry in the selection is ignored, since the assignment below would write
    // outside the vector.
    if (!selectedListData || component < 0 || component >= static_cast<int>(selectedListData->size())) return;
    isChange = true;
    (*selectedListData)[component] = std::to_string(row);
}

double JobCalendarViewController::widthForComponent(int component) {
    const double width = ui::Screen::main().bounds().width();
    // The shares add up to the full width: at 375 points the day wheel gets 150 and the other two
    // 112.5 each.
    return component == 0 ? width * 0.4 : width * 0.3;
}

// Joins the chosen labels without separators. On 30 January the rows "2", "9", "30" give
// "2月1日9时30分", and with minute row 0 the text ends at "9时". Rows outside a wheel are skipped, and
// text that is not a number reads as row 0.
std::string JobCalendarViewController::timeText() const {
    std::string text;
    if (!selectedListData) return text;
    for (size_t i = 0; i < selectedListData->size() && i < listData.size(); ++i) {
        const int row = intValueOf((*selectedListData)[i]);
        if (row < 0 || row >= static_cast<int>(listData[i].size())) continue;
        if (i == 2 && row == 0) continue;  // "0分" adds nothing
        text += listData[i][row];
    }
    return text;
}

void JobCalendarViewController::rightButtonClickHandler() {
    if (selectedListData) {
        fd::Value result = fd::Value::object();
        result["timedata"] = timeText();
        fd::Value selection = fd::Value::array();
        // The raw row numbers go along with the text, in the form initWithDataWithSelectedData
        // accepts, so they can preselect the wheels later. The day row counts from the day on
        // which the chooser is opened.
        for (const auto& entry : *selectedListData) selection.push_back(entry);
        result["selectdata"] = std::move(selection);
        // The delegate is held weakly; if it has gone, the result is dropped and the chooser still
        // closes.
        if (auto receiver = jobSimpleListDelegate.lock()) receiver->selectedFinishWithType(result, 0);
    }
    // Closing mirrors the choice made in loadData: a chooser inside a popup dismisses it, and
    // otherwise the screen is popped.
    if (auto popup = IMPopupView::imPopupView(*this))
        popup->dissmisPopupViewWithAnimated(true);
    else if (auto* navigation = navigationController())
        navigation->popViewController(true);
}
