#pragma once

#include "ui/TableViewCell.h"
#include "widgets/simplelist/JobSimpleListCellModel.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

// The chooser list's cell: shows its row's title. Cell kinds are known by name, so a list
// can be told which kind to make (`cellClassNamed`).
class JobBaseSelectCell : public ui::TableViewCell {
public:
    using Factory = std::function<std::shared_ptr<JobBaseSelectCell>(const std::string& reuseIdentifier)>;

    explicit JobBaseSelectCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobBaseSelectCell"; }

    std::shared_ptr<JobSimpleListCellModel> cellData;
    // The row height the list takes from this kind of cell.
    virtual double cellHeight() const { return 44; }
    void layoutSubviews() override;

    // Makes a cell of the named kind; nullptr for a name nobody registered.
    static std::shared_ptr<JobBaseSelectCell> cellClassNamed(const std::string& name,
                                                             const std::string& reuseIdentifier);
    static void registerCellClass(const std::string& name, Factory factory);

private:
    static std::map<std::string, Factory>& registry();
};

// The single-choice cell: a check mark on the chosen row.
class JobSingleSelectCell : public JobBaseSelectCell {
public:
    using JobBaseSelectCell::JobBaseSelectCell;
    std::string typeName() const override { return "JobSingleSelectCell"; }
    void layoutSubviews() override;
};
