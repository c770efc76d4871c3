/*
 * Declares a table screen and the cell it fills. The controller is its own data source and
 * delegate, and answers row counts from items. Cells share the praise models with that list, so a
 * model stays alive while a cell still shows it.
 */
#pragma once

#include "foundation/ValueFwd.h"
#include "storage/models/JobModels.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>
#include <vector>

// One praiser: avatar, circle name and the time of the praise.
class JobCirclePraiserCell : public ui::TableViewCell {
public:
    JobCirclePraiserCell();
    std::string typeName() const override { return "JobCirclePraiserCell"; }
    void setModel(std::shared_ptr<JobCirclePraiseModel> praiser);
    const std::shared_ptr<JobCirclePraiseModel>& model() const { return model_; }
    void layoutSubviews() override;

    ui::ImageView& headerImage() { return *headerImage_; }
    ui::Label& nameLabel() { return *nameLabel_; }
    ui::Label& timeLabel() { return *timeLabel_; }

private:
    std::shared_ptr<JobCirclePraiseModel> model_;
    std::shared_ptr<ui::ImageView> headerImage_;
    std::shared_ptr<ui::Label> nameLabel_, timeLabel_;
    // Compared by address and never dereferenced; it tells whether the avatar was already asked
    // for.
    const JobCirclePraiseModel* loaded_ = nullptr;
};

// "全部赞": every praiser of a post, as given; nothing is asked of the server.
class JobCircleAllPraiserViewController : public IMBaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
public:
    static std::shared_ptr<JobCircleAllPraiserViewController> init();
    std::string typeName() const override { return "JobCircleAllPraiserViewController"; }

    // The post's praise entries (dictionaries).
    void setItemsDataWithArray(const fd::Value& entries);
    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(items.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    // Matches the cell's layout: 12 above, a 50 point avatar, 12 below. Change them together.
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 74; }
    // Rows do nothing when tapped.
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override {}

    // One model per row, in the order given.
    std::vector<std::shared_ptr<JobCirclePraiseModel>> items;
    // Null until viewDidLoad, so check it before use.
    std::shared_ptr<ui::TableView> myTableView;
};
