#pragma once

#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "widgets/simplelist/JobSimpleListCellModel.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

// The base of the one-line selection rows: a title and a hair line under it, with an
// adjustable height and insets. Cell kinds are known by name, so a list can be told which
// kind to make (`cellClassNamed`).
class JobBaseSelectCell : public ui::TableViewCell {
public:
    using Factory = std::function<std::shared_ptr<JobBaseSelectCell>(const std::string& reuseIdentifier)>;

    explicit JobBaseSelectCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobBaseSelectCell"; }

    std::shared_ptr<JobSimpleListCellModel> cellData;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> lineView;
    double lineLeft = 15;         // the hair line's left inset
    double textLeft = 15;         // the title's left inset
    double textRightSpaceValue = -15;  // the title's right edge from the content's right edge (negated inset)

    // Stores the entry and asks for a new layout.
    void setCellData(std::shared_ptr<JobSimpleListCellModel> data);
    // The row height the list takes from this kind of cell.
    virtual double cellHeight() const { return cellHeight_; }
    // Stores the height and lays everything out again.
    void setCellHeight(double height);
    // Each moves only its own edge.
    void setTextLeft(double inset);
    void setLineLeft(double inset);
    // The right inset as a positive number; the setter moves the title's right edge.
    double textRightSpace() const { return -textRightSpaceValue; }
    void setTextRight(double inset);
    // Stores the raw offset without laying the title out again.
    void setTextRightSpace(double offset) { textRightSpaceValue = offset; }

    void layoutSubviews() override;

    // Makes a cell of the named kind; nullptr for a name nobody registered.
    static std::shared_ptr<JobBaseSelectCell> cellClassNamed(const std::string& name,
                                                             const std::string& reuseIdentifier);
    static void registerCellClass(const std::string& name, Factory factory);

private:
    // The title's and the line's edges as last laid out; a raw right offset waits for a full layout.
    void makeConstraints();
    double cellHeight_ = 44;
    double laidTextLeft_ = 15, laidTextRight_ = -15, laidLineLeft_ = 15;
    static std::map<std::string, Factory>& registry();
};

// The single-choice cell: a check mark on the chosen row.
class JobSingleSelectCell : public JobBaseSelectCell {
public:
    using JobBaseSelectCell::JobBaseSelectCell;
    std::string typeName() const override { return "JobSingleSelectCell"; }
    void layoutSubviews() override;
};
