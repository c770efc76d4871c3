#pragma once

#include "pictures/IMPhotoAlbumBrowserBars.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Label.h"
#include "widgets/layout/Group.h"

#include <memory>

class IMPhotoAlbumBrowserView;

class IMPhotoAlbumBrowserViewDelegate {
public:
    virtual ~IMPhotoAlbumBrowserViewDelegate() = default;
    virtual void leftButtonOnTap(IMPhotoAlbumBrowserView&) {}
    virtual void rightButtonOnTap(IMPhotoAlbumBrowserView&) {}
    virtual void completeButtonOnTap(IMPhotoAlbumBrowserView&) {}
    virtual void reviewButtonOnTap(IMPhotoAlbumBrowserView&) {}
};

// The album grid screen: title bar with Back and "取 消", the photos in four columns, the foot
// bar with "预览" and "完成（n）", and the loading overlay that takes every touch.
class IMPhotoAlbumBrowserView : public Group {
public:
    IMPhotoAlbumBrowserView();
    std::string typeName() const override { return "IMPhotoAlbumBrowserView"; }

    std::shared_ptr<IMPhotoAlbumBrowserTitleView> titleView;
    std::shared_ptr<ui::Label> rightButton;
    std::shared_ptr<ui::Button> leftButton, reviewButton;
    std::shared_ptr<ui::CollectionView> photoList;
    std::shared_ptr<IMPhotoAlbumBrowserFootView> bottomView;
    std::shared_ptr<IMPhotoAlbumBrowserCompleteButton> completeButton;
    std::shared_ptr<Group> loadingView;
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicatorView;
    std::weak_ptr<IMPhotoAlbumBrowserViewDelegate> delegate;

    std::shared_ptr<ui::CollectionView> photoListView() const { return photoList; }
    void showLoading(bool show);
    long mark() const { return completeButton->mark(); }
    void setMark(long mark) { completeButton->setMark(mark); }
    void setShowMark(bool show);
};
