#pragma once
#include "account/IM3rdLoginProxy.h"
#include "base/screen/IMTextField.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/View.h"
#include <memory>
#include <string>

class IM3rdLoginBindOldAccountViewDelegate {
public:
    virtual ~IM3rdLoginBindOldAccountViewDelegate() = default;
    virtual void finishBtnClickedUserNamePassword(int32_t industryId, const std::string& name,
                                                  const std::string& password) {}
};

// Binds an existing service account, by name and password, to the social platform's account.
class IM3rdLoginBindOldAccountView : public ui::View, public ui::TextFieldDelegate {
public:
    // The view becomes its name field's delegate.
    static std::shared_ptr<IM3rdLoginBindOldAccountView> create(const ui::Rect& frame, fd::Value industryArray);
    IM3rdLoginBindOldAccountView(const ui::Rect& frame, fd::Value industryArray);
    std::string typeName() const override { return "IM3rdLoginBindOldAccountView"; }

    std::shared_ptr<IM3rdLoginProxy> login3rdProxy;
    std::weak_ptr<IM3rdLoginBindOldAccountViewDelegate> delegate;
    fd::Value industryArray;
    std::shared_ptr<IMTextField> nameField, passwordField;
    std::shared_ptr<ui::Button> finishBtn;

    void cleanData();
    void backAction();
    void finishBtnClick();
    // A change of the name empties the password.
    bool shouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    bool textFieldShouldClear(ui::TextField& field) override;
};
