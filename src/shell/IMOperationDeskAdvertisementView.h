#pragma once

#include "storage/models/IMOperatinDM.h"
#include "ui/View.h"

#include <memory>

namespace ui {
class Button;
class Image;
class ImageView;
class TableView;
}  // namespace ui

class IMOperationDeskTitleDelegate {
public:
    virtual ~IMOperationDeskTitleDelegate() = default;
    virtual void cancelOperationDeskTitle() {}
    virtual void joinOperationDeskTitle() {}
};

// The desk banner: a picture strip 75 points high with a close button, placed as the message
// list's header above the header it had.
class IMOperationDeskAdvertisementView : public ui::View {
public:
    static constexpr double kStripHeight = 75;
    static constexpr double kCloseSize = 45;
    static constexpr double kCloseMargin = 5;

    static std::shared_ptr<IMOperationDeskAdvertisementView> initWithTableView(const std::shared_ptr<ui::TableView>& table);
    std::string typeName() const override { return "IMOperationDeskAdvertisementView"; }

    // Loads the picture and places the banner once a usable picture arrived.
    void showViewWithOperationDM(const IMOperatinDM& operation);
    // The picture arrived (or failed: nullptr).
    void pictureLoaded(std::shared_ptr<ui::Image> image);
    void p_joinDeskTitle();
    void p_closeHander();

    std::weak_ptr<IMOperationDeskTitleDelegate> delegate;
    IMOperatinDM daOperationDM;
    std::weak_ptr<ui::TableView> deskTableView;
    std::shared_ptr<ui::View> oldHeaderView;
    ui::Button* closeButton() const { return close_.get(); }
    ui::View* deskTitleView() const { return strip_.get(); }

private:
    IMOperationDeskAdvertisementView() = default;
    void p_initSubView();
    void p_showOpertionView();

    std::shared_ptr<ui::View> strip_;
    std::shared_ptr<ui::ImageView> picture_;
    std::shared_ptr<ui::Button> close_;
};
