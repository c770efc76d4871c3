#pragma once
#include "foundation/Value.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"
#include <memory>

// Told of the account the user picked.
class toDelegate {
public:
    virtual ~toDelegate() = default;
    virtual void selectAccountToLogin(const fd::Value& account) {}
};

// The accounts of one telephone number, one 43-point row each (name centred); a tap hands the
// account on and closes the pop-up that holds the list.
class IMVRNLoginTradeViewController : public IMBaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 43;
    explicit IMVRNLoginTradeViewController(fd::Value accounts);
    std::string typeName() const override { return "IMVRNLoginTradeViewController"; }

    std::weak_ptr<toDelegate> delegate;
    std::shared_ptr<ui::TableView> tableView;
    const fd::Value& accounts() const { return accounts_; }

    void viewDidLoad() override;
    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

private:
    fd::Value accounts_;
};
