/*
 * Declares the row cell and the interface through which it reports ticks and discount taps. The
 * cell is the delegate of its own check box and holds its receiver weakly, so a receiver that has
 * gone simply gets no calls.
 */
#pragma once

#include "posting/notes/IMUserNoteModel.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "widgets/checkbox/IMRadioButton.h"

#include <memory>

class IMUserMessageTableCell;

class IMUserMessageTableCellDelegate {
public:
    virtual ~IMUserMessageTableCellDelegate() = default;
    // Stands for an optional callback: the cell asks before it calls, so a receiver must override
    // both this question and the matching method to be told.
    virtual bool respondsToSelectedChange() const { return false; }
    virtual void userMessageCellSelectedChange(IMCheckBox& checkBox) { (void)checkBox; }
    virtual bool respondsToDiscount() const { return false; }
    virtual void userMessageCellDiscount(IMUserMessageTableCell& cell) { (void)cell; }
};

// A selectable row of one of the user's posts, with a check box and, for agency posts
// (categories 8 and 10), an agency-fee discount button.
class IMUserMessageTableCell : public ui::TableViewCell, public IMCheckBoxDelegate {
public:
    // Create cells through this factory; the inherited constructor alone leaves the labels and
    // buttons null.
    static std::shared_ptr<IMUserMessageTableCell> initWithStyleReuseIdentifier(const std::string& reuseIdentifier);
    using ui::TableViewCell::TableViewCell;
    std::string typeName() const override { return "IMUserMessageTableCell"; }

    std::shared_ptr<IMRadioButton> checkBtn;
    std::shared_ptr<ui::Label> nameLb, dateTimeLb, cateNameLb, discoutLab;
    std::shared_ptr<ui::Button> discountBtn;
    std::shared_ptr<IMUserNoteModel> userNote;
    std::string disCountTitle;
    std::weak_ptr<IMUserMessageTableCellDelegate> delegete;

    void setUserNote(const std::shared_ptr<IMUserNoteModel>& note);
    void setDisCountTitle(const std::string& title);
    void setSelected(bool selected, bool animated = false) override;
    void checkBoxOnSelectedChange(IMCheckBox& box) override;
    void discountBtnAction();
    void showDiscountBtn(bool show);
};
