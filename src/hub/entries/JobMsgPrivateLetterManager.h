#pragma once

#include "hub/JobMsgBaseManager.h"

#include <memory>
#include <string>

class JobCircleModel;
class JobPrivateDBManager;

// The hub's private letters from the employer circle: one row per stored letter; a letter
// opens the post it refers to and can be deleted.
class JobMsgPrivateLetterManager : public JobMsgBaseManager {
public:
    static constexpr const char* kClassName = "JobMsgPrivateLetterManager";
    static constexpr const char* kPictureLine = "【图片】";
    static void registerKind();

    std::string className() const override { return kClassName; }
    void initData() override;
    // Replaces the rows with the stored letters: the kind's one answer to a full reload.
    void reloadData() override;
    void analyzeNotification(const fd::XmlElement& root) override;
    void clickHandler(const JobMsgRow& row) override;
    void longPressActionWithItemData(const JobMsgRow& row) override;
    void deleteData(const JobMsgRow& row) override;

    std::shared_ptr<JobPrivateDBManager> dbManager();
    void creatCircleItemModel(const std::shared_ptr<JobCircleModel>& letter);
    void addData(const JobMsgRow& row);
    void jobCircleSwitchChanged(const fd::Value& state);

    static JobMsgRow rowOf(const std::shared_ptr<JobCircleModel>& letter);

private:
    std::shared_ptr<JobPrivateDBManager> dbManager_;
    bool observing_ = false;
};
