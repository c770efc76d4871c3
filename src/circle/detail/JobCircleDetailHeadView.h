#pragma once

#include "foundation/Value.h"
#include "storage/models/JobModels.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class JobCircleContentView;
class JobCircleDetailPraiseView;

// The head of a post's detail: author, company and time, the whole post, the praise strip and
// the comment count. Taps reach the owner as a type code: "5" author, "6" all praisers, "7" one
// praiser (with the entry), "8" the place.
class JobCircleDetailHeadView : public ui::View {
public:
    using ActionBlock = std::function<void(const std::string& type, const std::optional<fd::Value>& object)>;

    JobCircleDetailHeadView(const ui::Rect& frame, size_t imagesCount);
    std::string typeName() const override { return "JobCircleDetailHeadView"; }

    static double getHeightWithModel(const JobCircleModel& post);

    void setModel(std::shared_ptr<JobCircleModel> post) { model_ = std::move(post); }
    const std::shared_ptr<JobCircleModel>& model() const { return model_; }
    void setData();
    ActionBlock actionBlock;

    void toBossDetailVc();
    void allPraiserClickAction();
    void toMapAction();

    ui::ImageView& headerView() { return *headerView_; }
    ui::Label& nameLabel() { return *nameLabel_; }
    ui::Label& companyLabel() { return *companyLabel_; }
    ui::Label& timeLabel() { return *timeLabel_; }
    ui::Label& commentTipLabel() { return *commentTipLabel_; }
    JobCircleContentView& contentView() { return *contentView_; }
    // Made on first use.
    JobCircleDetailPraiseView& praiseView();
    bool hasPraiseView() const { return praiseView_ != nullptr; }
    ui::View& separteView() { return *separteView_; }
    ui::View& lineView1() { return *lineView1_; }
    ui::View& lineView2() { return *lineView2_; }

    void layoutSubviews() override;

private:
    void raise(const std::string& type, const std::optional<fd::Value>& object);

    std::shared_ptr<JobCircleModel> model_;
    std::shared_ptr<ui::ImageView> headerView_, lineView1_, lineView2_;
    std::shared_ptr<ui::Label> nameLabel_, companyLabel_, timeLabel_, commentTipLabel_;
    std::shared_ptr<JobCircleContentView> contentView_;
    std::shared_ptr<JobCircleDetailPraiseView> praiseView_;
    std::shared_ptr<ui::View> separteView_;
    // The post whose avatar and pictures were last asked for.
    const JobCircleModel* loaded_ = nullptr;
};
