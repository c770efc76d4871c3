#pragma once

#include "pictures/IMAlbumModel.h"
#include "pictures/IMPhotoAlbumBrowserBars.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "widgets/layout/Group.h"

#include <memory>

class IMAlbumListView;

class IMAlbumListViewDelegate {
public:
    virtual ~IMAlbumListViewDelegate() = default;
    virtual void rightButtonOnTap(IMAlbumListView&) {}
};

// The album list: the title bar "照片" with "取 消" and the table of albums below it; over the
// table, once the albums are loaded and none holds anything, kEmptyText.
class IMAlbumListView : public Group {
public:
    static constexpr const char* kEmptyText = "您的相册没有照片";

    IMAlbumListView();
    std::string typeName() const override { return "IMAlbumListView"; }

    std::shared_ptr<IMPhotoAlbumBrowserTitleView> titleView;
    std::shared_ptr<ui::Label> rightButton;
    std::shared_ptr<ui::Label> emptyLabel;
    std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
    std::weak_ptr<IMAlbumListViewDelegate> delegate;

private:
    std::shared_ptr<ui::TableView> tableView_;
};

// One album row: cover, name, "（count）" and the disclosure picture.
class IMAlbumListViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "IMAlbumListViewCell";
    IMAlbumListViewCell();
    std::string typeName() const override { return "IMAlbumListViewCell"; }

    std::shared_ptr<IMAssetsGroup> cellData() const { return cellData_; }
    void setCellData(std::shared_ptr<IMAssetsGroup> data);
    std::shared_ptr<ui::ImageView> albumCoverImage, detailIcon;
    std::shared_ptr<ui::Label> titleLabel, photoCountLabel;
    void layoutSubviews() override;

private:
    std::shared_ptr<IMAssetsGroup> cellData_;
};
