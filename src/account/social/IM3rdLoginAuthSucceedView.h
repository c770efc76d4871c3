#pragma once
#include "account/IM3rdLoginProxy.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"
#include <memory>
#include <string>

class IM3rdLoginAuthSucceedViewDelegate {
public:
    virtual ~IM3rdLoginAuthSucceedViewDelegate() = default;
    virtual void finishBtnClicked(int32_t industryId) {}
    virtual void bindOldAccountBtnClicked() {}
};

// After a social platform's authorisation: the service account the login will use (the bound
// one or the one just registered), to confirm or, for a new one, to swap for an old account.
class IM3rdLoginAuthSucceedView : public ui::View {
public:
    static constexpr int32_t kIndustryId = 4;
    IM3rdLoginAuthSucceedView(const ui::Rect& frame, fd::Value industryArray);
    std::string typeName() const override { return "IM3rdLoginAuthSucceedView"; }

    const std::string& userName() const { return userName_; }
    void setUserName(const std::string& name);
    bool bIsOldAccount = false;
    int32_t loginType = 0;
    std::shared_ptr<IM3rdLoginProxy> login3rdProxy;
    std::weak_ptr<IM3rdLoginAuthSucceedViewDelegate> delegate;
    fd::Value industryArray;

    void cleanData() {}
    void backAction();
    void finishBtnClick();
    void bindOldAccountBtnClick();

    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Button> finishBtn, bindOldBtn;

private:
    std::string userName_;
};
