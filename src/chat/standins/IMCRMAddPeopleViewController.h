#pragma once

#include "storage/tables/customers/IMDataBaseCustomersProxy.h"
#include "widgets/IMBaseViewController.h"

#include <memory>

// Stand-in for the customer card screen of the customers subsystem, until that is built: it
// shows the record it was opened with.
class IMCRMAddPeopleViewController : public IMBaseViewController {
public:
    static std::shared_ptr<IMCRMAddPeopleViewController> initWithMode(
        std::shared_ptr<IMDataBaseCustomerModelObject> record);
    std::string typeName() const override { return "IMCRMAddPeopleViewController"; }
    void setShowStateStyle(int style) { showStateStyle = style; }
    void viewDidLoad() override;

    std::shared_ptr<IMDataBaseCustomerModelObject> record;
    int showStateStyle = 0;
};
