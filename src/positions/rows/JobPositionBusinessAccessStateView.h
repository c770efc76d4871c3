#pragma once

#include "ui/ImageView.h"

#include <memory>

class IMBusinessAccessStateView;
class JobPositionDataModel;

// The marks at a position row's bottom right: premium first, then the paid-service marks,
// 15 points high and 5 apart.
class JobPositionBusinessAccessStateView : public ui::View {
public:
    static std::shared_ptr<JobPositionBusinessAccessStateView> create();
    std::string typeName() const override { return "JobPositionBusinessAccessStateView"; }

    double width = 0;  // taken by the shown marks
    std::shared_ptr<JobPositionDataModel> positionItem;
    std::shared_ptr<ui::ImageView> setBoutiqueImageview;
    std::shared_ptr<IMBusinessAccessStateView> businessAccessStateView;

    // Shows the record's marks and sizes the view to them; with none it keeps its size.
    void updateView(const std::shared_ptr<JobPositionDataModel>& position);
};
