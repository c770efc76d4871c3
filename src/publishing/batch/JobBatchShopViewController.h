#pragma once

#include "ui/Control.h"
#include "ui/ScrollView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>
#include <vector>

// The batch flow's first step and root: the shop types in a grid of three per row. Catering
// opens the shop-information form at once (from-type 2), every other type the job list.
class JobBatchShopViewController : public IMBaseViewController {
public:
    static constexpr double kBandHeight = 43;
    static constexpr double kGap = 15;
    // Type ids in display order.
    static const std::vector<std::string>& typeIds();
    static const std::vector<std::string>& titleKeys();

    std::string typeName() const override { return "JobBatchShopViewController"; }
    void viewDidLoad() override;

    std::shared_ptr<ui::ScrollView> scrollView;
    float itemWidth = 0, itemHeight = 0, itemNum = 0;
    std::vector<std::string> titleListData, imgNameListData;
    // The grid's items in display order; each one's tag is its position.
    std::vector<std::shared_ptr<ui::Control>> items;

    void rightClickHandler();
    void itemClickDownHandler(ui::Control& item);
    void itemClickOutHandler(ui::Control& item);
    // Opens the next step for the item at that position.
    void itemClickHandler(ui::Control& item);
};
