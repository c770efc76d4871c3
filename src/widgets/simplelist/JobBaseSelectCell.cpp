#include "widgets/simplelist/JobBaseSelectCell.h"

#include "base/screen/ColorAdditions.h"

JobBaseSelectCell::JobBaseSelectCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    textLabel().setFont(ui::Font::systemFont(16));
    textLabel().setTextColor(ColorAdditions::imDarkGrayColor());
}

void JobBaseSelectCell::layoutSubviews() {
    textLabel().setText(cellData ? cellData->title : "");
    ui::TableViewCell::layoutSubviews();
}

void JobSingleSelectCell::layoutSubviews() {
    JobBaseSelectCell::layoutSubviews();
    accessoryType = cellData && cellData->isSelected ? ui::TableViewCellAccessoryType::Checkmark
                                                     : ui::TableViewCellAccessoryType::None;
}

std::map<std::string, JobBaseSelectCell::Factory>& JobBaseSelectCell::registry() {
    static std::map<std::string, Factory> kinds = {
        {"JobBaseSelectCell", [](const std::string& id) { return std::make_shared<JobBaseSelectCell>(id); }},
        {"JobSingleSelectCell", [](const std::string& id) { return std::make_shared<JobSingleSelectCell>(id); }},
    };
    return kinds;
}

std::shared_ptr<JobBaseSelectCell> JobBaseSelectCell::cellClassNamed(const std::string& name,
                                                                     const std::string& reuseIdentifier) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second(reuseIdentifier);
}

void JobBaseSelectCell::registerCellClass(const std::string& name, Factory factory) {
    registry()[name] = std::move(factory);
}
