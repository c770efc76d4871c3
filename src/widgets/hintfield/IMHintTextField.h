#pragma once

#include "ui/Label.h"
#include "ui/TextField.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A white rounded input row: a right-aligned caption, a short divider, then the input.
class IMHintTextField : public ui::View {
public:
    explicit IMHintTextField(const ui::Rect& frame = ui::Rect());
    std::string typeName() const override { return "IMHintTextField"; }

    const std::string& hintText() const { return hintText_; }
    void setHintText(std::string text);
    const std::string& placeHolder() const { return placeHolder_; }
    void setPlaceHolder(std::string text);

    std::shared_ptr<ui::TextField> inputText;
    std::shared_ptr<ui::Label> hintLab;
    std::shared_ptr<ui::View> lineView;

    void layoutSubviews() override;

private:
    std::string hintText_;
    std::string placeHolder_;
};

// A fixed number of captioned input rows in one rounded box, separated by lines. Rows are
// placed one turn of the main queue after the box's layout.
class IMHintTextFieldGroup : public ui::View {
public:
    explicit IMHintTextFieldGroup(int count, const ui::Rect& frame = ui::Rect());
    std::string typeName() const override { return "IMHintTextFieldGroup"; }

    const std::vector<std::shared_ptr<ui::TextField>>& textFieldAry() const { return textFieldAry_; }
    std::vector<std::shared_ptr<ui::Label>> labAry;
    std::vector<std::shared_ptr<ui::View>> vLineViewAry;
    std::vector<std::shared_ptr<ui::View>> lineViewAry;

    // Applied only when there are at least as many texts as rows.
    void setHintTextAry(const std::vector<std::string>& texts);
    void setPlaceHolderAry(const std::vector<std::string>& texts);
    const std::vector<std::string>& hintTextAry() const { return hintTextAry_; }
    const std::vector<std::string>& placeHolderAry() const { return placeHolderAry_; }

    void layoutSubviews() override;
    void resetViews();

private:
    // Row i gets text i, when there are at least as many texts as rows.
    void applyToRows(const std::vector<std::string>& texts,
                     const std::function<void(int, const std::string&)>& apply) const;

    int nCount_;
    std::vector<std::shared_ptr<ui::TextField>> textFieldAry_;
    std::vector<std::string> hintTextAry_;
    std::vector<std::string> placeHolderAry_;
};
