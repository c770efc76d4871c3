#pragma once

#include "ui/TableView.h"

#include <memory>

class Group;
class JobOptimizeView;

// Base of the optimisation screens' tables: a header group (light background) holding the
// optimisation banner, 130 high, without its custom-optimisation link. Subclasses add below it.
class JobBaseTableView : public ui::TableView {
public:
    static constexpr double kBannerHeight = 130;

    static std::shared_ptr<JobBaseTableView> initWithFrame(const ui::Rect& frame);
    explicit JobBaseTableView(const ui::Rect& frame);
    std::string typeName() const override { return "JobBaseTableView"; }

    const std::shared_ptr<JobOptimizeView>& optimizeView() const { return optimizeView_; }
    const std::shared_ptr<Group>& headerContentView() const { return headerContentView_; }

protected:
    virtual void build();

private:
    std::shared_ptr<JobOptimizeView> optimizeView_;
    std::shared_ptr<Group> headerContentView_;
};
