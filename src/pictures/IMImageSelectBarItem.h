/*
 * Declares the posting bar's thumbnail and the delegate that receives its taps. The owner sets a
 * picture or a URL, then drives the marks through setUpState; the child views are public, so it
 * can also reach them directly, for example to hand the image view to a browser.
 */
#pragma once

#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/View.h"
#include "widgets/ImageDownloader.h"

#include <memory>
#include <string>

class IMImageSelectBarItem;

class IMImageSelectBarItemDelegate {
public:
    virtual ~IMImageSelectBarItemDelegate() = default;
    virtual void IMImageSelectBarItemClick(IMImageSelectBarItem&) {}
    virtual void IMImageSelectBarItemWillDelete(IMImageSelectBarItem&) {}
};

// A rounded thumbnail of the posting bar with its delete button and the marks of its upload
// state: 0 uploaded, 1 failed, 2 idle, 3 busy.
class IMImageSelectBarItem : public ui::View {
public:
    // The numbers matter, because the bar passes states on as plain int values.
    enum State { Uploaded = 0, Failed = 1, Idle = 2, Busy = 3 };

    explicit IMImageSelectBarItem(const ui::Rect& frame);
    ~IMImageSelectBarItem() override;
    std::string typeName() const override { return "IMImageSelectBarItem"; }

    int upState() const { return upState_; }
    void setUpState(int state);
    void prepareImage(const std::shared_ptr<ui::Image>& image);
    void prepareScaleImage(const std::shared_ptr<ui::Image>& image) { prepareImage(image); }
    void prepareImageWithUrl(const std::string& url);
    void cancelCurrentImageLoad();
    // Despite the name it works both ways: false brings the delete button back.
    void hiddenDelBtn(bool hidden) { delView->setHidden(hidden); }

    std::shared_ptr<ui::Button> btnImage;
    std::shared_ptr<ui::ImageView> currImageView, triImageView, flagImageView;
    std::shared_ptr<ui::ActivityIndicatorView> upProgressView;
    std::shared_ptr<ui::View> delView;
    std::shared_ptr<ui::Button> delButton;
    std::weak_ptr<IMImageSelectBarItemDelegate> delegate;

    // The button closures call these two virtual methods, so a subclass can change what a tap
    // does.
    virtual void btnPress();
    virtual void deleteButtonPress();

private:
    int upState_ = Idle;
    // Nonzero while a download is pending.
    ImageDownloader::Token download_ = 0;
};
