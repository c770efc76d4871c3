#pragma once

#include "ui/TextField.h"
#include "widgets/buttons/IMButtons.h"

#include "foundation/NotificationCenter.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class Label;
class View;
}  // namespace ui
class IMSettingOptionItem;
class JobCompanyInputCell;

class JobCompanyInputCellDelegate {
public:
    virtual ~JobCompanyInputCellDelegate() = default;
    // Told after every change of the field's text (always with true).
    virtual void inputChange(bool changed) = 0;
    // Told when the row's field begins editing.
    virtual void inputBeganEditing(JobCompanyInputCell&) {}
};

// The editor's row with a text field (contact person, phone): a title column as wide as four
// Chinese characters, the field, a length limit in UTF-16 units that leaves Chinese composition
// alone until it is committed and never splits a surrogate pair, and the red frame.
class JobCompanyInputCell : public IMTableViewCell, public ui::TextFieldDelegate {
public:
    explicit JobCompanyInputCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobCompanyInputCell"; }

    // Must be called once the cell is owned by a shared pointer (the makers below do).
    static std::shared_ptr<JobCompanyInputCell> make(const std::string& reuseIdentifier);

    void setCellData(const std::shared_ptr<IMSettingOptionItem>& item);
    std::shared_ptr<IMSettingOptionItem> cellData;
    std::weak_ptr<JobCompanyInputCellDelegate> keyboardChangeDelegate;
    std::shared_ptr<ui::TextField> inputField;
    std::shared_ptr<ui::View> foucsView;
    std::shared_ptr<ui::Label> titleLabel;

    ui::KeyboardType keyboardType() const { return inputField->keyboardType(); }
    void setKeyboardType(ui::KeyboardType type) { inputField->setKeyboardType(type); }
    int64_t limitLen() const { return limitLen_; }
    void setLimitLen(int64_t len) { limitLen_ = len; }
    void showFoucsView(bool show);
    void textFieldResignFirstResponder();

    // The field's change notification.
    void textFiledEditChanged();
    // The first `limit` UTF-16 units of the text; a character that would straddle the limit is dropped whole.
    static std::string cutToUnits(const std::string& text, int64_t limit);

    bool textFieldShouldBeginEditing(ui::TextField&) override;
    void textFieldDidBeginEditing(ui::TextField&) override;
    bool textFieldShouldReturn(ui::TextField&) override;
    void textFieldDidEndEditing(ui::TextField&) override {}
    void layoutSubviews() override;

private:
    void observeField();
    int64_t limitLen_ = 0;
    fd::ObserverToken changeToken_;
};
