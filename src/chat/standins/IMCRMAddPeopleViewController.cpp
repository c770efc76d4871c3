/*
 * Shows a customer record as three lines of text; initWithMode sets the record, and viewDidLoad
 * reads it once to build the labels.
 */
#include "chat/standins/IMCRMAddPeopleViewController.h"

#include "ui/Label.h"
#include "ui/Screen.h"

std::shared_ptr<IMCRMAddPeopleViewController> IMCRMAddPeopleViewController::initWithMode(
    std::shared_ptr<IMDataBaseCustomerModelObject> record) {
    auto screen = ui::make<IMCRMAddPeopleViewController>();
    screen->record = std::move(record);
    return screen;
}

void IMCRMAddPeopleViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("客户名片");
    if (!record) return;
    double W = ui::Screen::main().bounds().size.width;
    double y = 10;
    // A missing value still takes up its line, as an empty label, so the three stay at y 10, 46
    // and 82.
    for (const auto& line : {record->name, record->source, record->demand}) {
        auto label = ui::make<ui::Label>(ui::Rect(15, y, W - 30, 30));
        label->setText(line.value_or(""));
        view()->addSubview(label);
        y += 36;
    }
}
