#pragma once

#include "hub/JobMsgBaseManager.h"

#include <string>

// The hub's row of the featured job seekers the service recommends; a stored recommendation
// rebuilds it, a tap opens their list.
class JobMsgCustomerManager : public JobMsgBaseManager {
public:
    static constexpr const char* kClassName = "JobMsgCustomerManager";
    static constexpr const char* kTitle = "精选求职者";
    static void registerKind();

    std::string className() const override { return kClassName; }
    void initData() override;
    void reloadData() override;
    void reloadUnread() override;
    void clickHandler(const JobMsgRow& row) override;

    // "访客" in front of a name that does not begin with it.
    static std::string handleRecoomandName(const std::string& name);
    // The row of the stored recommendations; none when there are none.
    static JobMsgRow buildRow();
};
