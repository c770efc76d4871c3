#pragma once

#include "hub/JobMsgBaseManager.h"

#include <string>

// The hub's row of the job seekers who looked at the employer's phone number, from the stored
// looks; it opens their list.
class JobMsgPhoneManager : public JobMsgBaseManager {
public:
    static constexpr const char* kClassName = "JobMsgPhoneManager";
    static constexpr const char* kTitle = "看过我电话的求职者";
    static constexpr const char* kNoNewLine = "暂无新的求职者查看电话";
    static void registerKind();

    std::string className() const override { return kClassName; }
    void initData() override;
    void reloadData() override;
    void reloadUnread() override;
    void clickHandler(const JobMsgRow& row) override;

    // The row of the stored looks; none when there are none.
    static JobMsgRow buildRow();
};

