#pragma once

#include "hub/assistant/JobAssistantCellModel.h"
#include "widgets/buttons/IMButtons.h"

#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

class JobAssistantTableViewDelegate {
public:
    virtual ~JobAssistantTableViewDelegate() = default;
    virtual void cellNeedReload() {}
    virtual void deleteSystemMessage(const std::shared_ptr<JobAssistantCellModel>& model) {}
};

// A notice card of the assistant list: icon, title, line, text or picture, link line and,
// for system and circle-review notices, a close button.
class JobAssistantTableViewCell : public IMTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "JobListCell";
    JobAssistantTableViewCell();
    std::string typeName() const override { return "JobAssistantTableViewCell"; }

    void setCellModel(const std::shared_ptr<JobAssistantCellModel>& model);
    void initCellData();
    double calculateCellHeight(const JobAssistantCellModel& model) const;
    void deleteSysMgr();
    void layoutSubviews() override;
    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;

    std::shared_ptr<JobAssistantCellModel> cellModel;
    double cellHeight = 0;
    double imgViewHeight = 0;
    std::weak_ptr<JobAssistantTableViewDelegate> delegate;
    std::shared_ptr<ui::View> frameView, lineView;
    std::shared_ptr<ui::ImageView> iconView, contentImgView;
    std::shared_ptr<ui::Label> titleLab, contentLab, moreLab;
    std::shared_ptr<ui::Button> closeButton;

private:
    bool showsClose() const;
    void paintCard(bool pressed);
};

// A time header of the assistant list, 25 points high.
class JobAssistantTimeTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "JobListTimeCell";
    JobAssistantTimeTableViewCell();
    std::string typeName() const override { return "JobAssistantTimeTableViewCell"; }
    void setCellModel(const std::shared_ptr<JobAssistantCellModel>& model);
    void layoutSubviews() override;

    std::shared_ptr<JobAssistantCellModel> cellModel;
    double cellHeight = 25.0;
    std::shared_ptr<ui::Label> timeLabel;
};
