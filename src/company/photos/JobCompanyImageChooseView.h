#pragma once

#include "pictures/IMImageChooseView.h"

#include <memory>

// The company photo chooser: company thumbnails with the cover mark on the first, the company's
// empty state and photo sheet, usage events for the album and camera choices.
class JobCompanyImageChooseView : public IMImageChooseView {
public:
    using IMImageChooseView::IMImageChooseView;
    std::string typeName() const override { return "JobCompanyImageChooseView"; }

    std::shared_ptr<IMDragGridItemView> createItemViewWithItem(const std::shared_ptr<IMDragGridItem>& item) override;
    void layoutItemViewsComplete(IMDragGridView& grid) override;
    std::shared_ptr<IMImageChooseControlView> imImageChooseViewCreateControlView() override;
    std::shared_ptr<IMImageChooseOptionView> imImageChooseViewCreateOptionView() override;
    void chooseOptionViewPhotoButtonOnTap(IMImageChooseOptionView& view) override;
    void chooseOptionViewCameraButtonOnTap(IMImageChooseOptionView& view) override;
};
