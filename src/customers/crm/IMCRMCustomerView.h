#pragma once

#include "base/screen/IMTextField.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/View.h"

#include <memory>
#include <string>

class CrmAboveViewPro {
public:
    virtual ~CrmAboveViewPro() = default;
    virtual void sendMsgToYourFrid() {}
    virtual void addPeople() {}
    virtual void doSearch(const std::string& keyword) {}
    virtual void cancelSearchViewEditStyle() {}
};

// The header bar of one segment: group message, add and search buttons, and the search face
// with its field and "取消", which slides in from the right.
class IMCRMCustomerView : public ui::View {
public:
    static constexpr double kHeight = 45;
    static constexpr double kSlideDuration = 0.4;

    explicit IMCRMCustomerView(const ui::Rect& frame);
    std::string typeName() const override { return "IMCRMCustomerView"; }

    std::weak_ptr<CrmAboveViewPro> delegate;
    // The search field's delegate (the screen).
    std::weak_ptr<ui::TextFieldDelegate> fieldDelegate;
    bool bIsShowSearch = false;

    void sendAll();
    void addClick();
    void clickSearch();
    void initSearchView();
    void showSearchView();
    void searchTextFieldGetfocus();
    // The "取消" button (sender) or the screen (no sender: the faces move back at once).
    void cancelClick(ui::Button* sender);
    void hideSearchView(bool animated);
    void tfValueChange();

    std::shared_ptr<ui::View> commonView;
    std::shared_ptr<ui::View> searchView;
    std::shared_ptr<IMTextField> searchField;
    std::shared_ptr<ui::Button> sendAllBtn;
    std::shared_ptr<ui::Button> searchBtn;
    std::shared_ptr<ui::Button> addBtn;
    std::shared_ptr<ui::Button> cancelBtn;

private:
    void slideFaces(double by, bool animated);
};
