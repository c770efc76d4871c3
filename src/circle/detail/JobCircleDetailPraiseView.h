#pragma once

#include "foundation/Value.h"
#include "storage/models/JobModels.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The praise strip of a post's detail: "赞过 n", the praisers' avatars in one scrolling row and
// "全部". Taps go to the owner: the avatar row through clickBlock, "全部" through clickBtn.
class JobCircleDetailPraiseView : public ui::View,
                                  public ui::CollectionViewDataSource,
                                  public ui::CollectionViewDelegate {
public:
    static std::shared_ptr<JobCircleDetailPraiseView> create(const ui::Rect& frame);
    std::string typeName() const override { return "JobCircleDetailPraiseView"; }

    // 84 with at least one praise entry, else 0.
    static double getPraiseViewHeightWithModel(const JobCircleModel& post);

    void setModel(std::shared_ptr<JobCircleModel> post);
    const std::shared_ptr<JobCircleModel>& model() const { return model_; }
    // A praiser's entry, or nothing for a tap on the row as a whole.
    std::function<void(const std::optional<fd::Value>& entry)> clickBlock;
    void toAllPraiseVC();

    ui::Button& clickBtn() { return *clickBtn_; }
    ui::Button& allPraiserBtn() { return *allPraiserBtn_; }
    ui::Label& praiseCountLabel() { return *praiseCountLabel_; }
    ui::CollectionView& myCollectionView() { return *myCollectionView_; }

    int numberOfItemsInSection(ui::CollectionView&, int) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view, ui::IndexPath path) override;
    void didSelectItemAtIndexPath(ui::CollectionView&, ui::IndexPath path) override;
    void layoutSubviews() override;

private:
    explicit JobCircleDetailPraiseView(const ui::Rect& frame);
    std::shared_ptr<JobCircleModel> model_;
    std::shared_ptr<ui::Label> praiseCountLabel_;
    std::shared_ptr<ui::Button> allPraiserBtn_, clickBtn_;
    std::shared_ptr<ui::CollectionView> myCollectionView_;
};
