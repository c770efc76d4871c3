#pragma once

#include "storage/models/IMBusinessAccessDataModel.h"
#include "ui/ImageView.h"

#include <memory>

// The strip of paid-service icons of a post row (the least the post lists need of paid
// promotion): precise promotion, top placement, intelligent promotion, 5 points apart.
class IMBusinessAccessStateView : public ui::View {
public:
    static std::shared_ptr<IMBusinessAccessStateView> init();
    std::string typeName() const override { return "IMBusinessAccessStateView"; }

    std::shared_ptr<IMBusinessAccessDataModel> businessDM;
    std::shared_ptr<ui::ImageView> accurateImageView, stickieImageView, intelligentImageView;
    double stateViewWidth = 0;

    void updateView(const std::shared_ptr<IMBusinessAccessDataModel>& state);
};
