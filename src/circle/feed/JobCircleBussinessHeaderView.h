/*
 * Declares a view that keeps one operation, loads its picture and reports taps on it, installing
 * itself in the given table when the load succeeds.
 */
#pragma once

#include "storage/models/IMOperatinDM.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

#include <functional>
#include <memory>
#include <string>

// The feed's table header: the circle operation's picture, shown once it has loaded.
class JobCircleBussinessHeaderView : public ui::View {
public:
    JobCircleBussinessHeaderView();
    std::string typeName() const override { return "JobCircleBussinessHeaderView"; }

    void setModelWithTableView(std::shared_ptr<IMOperatinDM> operation, const std::shared_ptr<ui::TableView>& table);
    void tapAction();
    // Receives the stored operation, which is null until one is set; while this is empty, taps do
    // nothing.
    std::function<void(const std::shared_ptr<IMOperatinDM>&)> block;
    const std::shared_ptr<IMOperatinDM>& model() const { return model_; }
    ui::ImageView& bussinessContentImageView() { return *imageView_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<IMOperatinDM> model_;
    std::shared_ptr<ui::ImageView> imageView_, lineView_;
};
