#pragma once

#include "hub/JobMsgBaseManager.h"

#include <cstdint>
#include <memory>
#include <string>

class JobCircleProxy;
class JobMyCircleModel;

// The hub's employer-circle entry: one row with the circle's place, its latest post and the new
// comments and praises. Circle notices update the stored entry; switching the circle off wipes
// it, a saved company profile only asks the server again.
class JobMsgCircleEnterManager : public JobMsgBaseManager {
public:
    static constexpr const char* kClassName = "JobMsgCircleEnterManager";
    static constexpr const char* kSwitchChanged = "MyCircleSwitchChanged";
    static constexpr const char* kProfileSaved = "JobCompanyProfileSaved";
    static constexpr const char* kCountsChanged = "newCommonOrPraiseUpdateNum";
    static constexpr const char* kAnonymousLine = "行业动态，匿名八卦，来看看吧~";
    static void registerKind();

    std::string className() const override { return kClassName; }
    void initData() override;
    // Answers a full reload once: the entry's reply, or at once when the proxy declines.
    void reloadData() override;
    void reloadUnread() override;
    void analyzeNotification(const fd::XmlElement& root) override;
    void clickHandler(const JobMsgRow& row) override;

    bool requestData();  // false when the proxy declined
    void creatCircleItemModel(const std::shared_ptr<JobMyCircleModel>& record, bool showCount);
    // "0" (or anything read as false) switches the circle off.
    void jobCircleSwitchChanged(const fd::Value& state);
    void companyProfileSaved();

    // City, area and district joined by "-" (the district only when it differs from the area).
    static std::string placeLine(const JobMyCircleModel& record);
    static std::string postLine(const JobMyCircleModel& record);
    // New comments plus new praises.
    static int64_t newCount(const JobMyCircleModel& record);

    std::shared_ptr<JobCircleProxy> jobCircleProxy;

private:
    bool observing_ = false;
};
