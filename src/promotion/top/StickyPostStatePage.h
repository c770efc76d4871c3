#pragma once

#include "promotion/top/IMStickyPostBase.h"

#include <memory>
#include <string>

class IMDataItemLabelView;
class IMStickyPostBaseViewController;
class IMStickyPostProxy;
class IMStickyPostStateDataModel;
namespace ui {
class Button;
class Label;
}  // namespace ui

// What both top-placement state pages share: the post's title, where it is placed, the time
// row, the cancel button and the question before the cancel request, which goes through the
// state screen's proxy (the screen hears the outcome).
class StickyPostStatePage : public IMStickyPostBase {
public:
    explicit StickyPostStatePage(std::shared_ptr<IMStickyPostReqInfo> info);

    std::shared_ptr<IMStickyPostStateDataModel> stickyPostStateDM;
    std::shared_ptr<IMStickyPostProxy> stickyPostProxy() const { return stickyPostProxy_.lock(); }
    void setStickyPostProxy(const std::shared_ptr<IMStickyPostProxy>& proxy) { stickyPostProxy_ = proxy; }

    std::shared_ptr<ui::Label> postTitleLabel;
    std::shared_ptr<ui::Label> pageDescLabel, pageValueLabel, pageSuffixLabel;
    std::shared_ptr<ui::Label> timeDescLabel, timeValueLabel;
    std::shared_ptr<ui::Button> cancelStickyPostButton;

    // Keeps the record and shows where the post is placed; the pages fill the rest.
    virtual void setStickyPostStateDM(std::shared_ptr<IMStickyPostStateDataModel> state);
    // Asks; yes shows the loading view and sends one cancel request.
    void cancelStickyPostHander();

protected:
    // Builds the controls (once, right after the page is made).
    virtual void initData() = 0;
    // The question asked before cancelling (from the record).
    virtual std::string cancelQuestion() const = 0;

    // Caption and value labels of one row at y; returns the value label.
    std::shared_ptr<ui::Label> addRow(double y, const char* captionKey, std::shared_ptr<ui::Label>& caption);
    // The title and "placed in" rows; returns the bottom of the last.
    double addTitleAndPageRows();
    // The change row 20 below `y` and the cancel button under it.
    std::shared_ptr<IMDataItemLabelView> addChangeRowAndCancel(double y, const char* nameKey);
    // The change row's tap.
    virtual void openChangeScreen() = 0;
    // Pushes a change screen over the host (nothing without a host).
    void pushChangeScreen(const std::shared_ptr<IMStickyPostBaseViewController>& screen);

    double captionWidth() const { return captionWidth_; }

private:
    std::weak_ptr<IMStickyPostProxy> stickyPostProxy_;
    double captionWidth_ = 0;
};
