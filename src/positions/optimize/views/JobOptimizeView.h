/*
 * Declares the full optimisation banner and the delegate that hears its link. Callers create it
 * through initWithFrame(), set numbers and texts, and choose separately which items appear. The
 * number and text getters return stored values, while the show getters read the current view
 * state.
 */
#pragma once

#include "positions/optimize/views/JobBaseOptimizeView.h"

#include <cstdint>
#include <memory>
#include <string>

class HBox;
class JobCustomOptimizeButton;
class JobOptimizeTitleItemView;
class JobOptimizeView;

// Extends the base delegate, so one object can handle both the big button and the link.
class JobOptimizeViewDelegate : public JobBaseOptimizeViewDelegate {
public:
    // The empty default lets a delegate leave the link unhandled.
    virtual void customOptimizeButtonOnTouchWithOptimizeView(JobOptimizeView& view) { (void)view; }
};

// The optimisation banner: title, the counts per kind ("刷新职位", "设置精品", "精品延长") or a
// message in a centred row, the optimise button and the "定制优化" link. Items stand left to
// right in the order they were shown.
class JobOptimizeView : public JobBaseOptimizeView {
public:
    // Hides the base's static function of the same name, which would create a plain
    // JobBaseOptimizeView without the row and the link.
    static std::shared_ptr<JobOptimizeView> initWithFrame(const ui::Rect& frame);
    using JobBaseOptimizeView::JobBaseOptimizeView;
    std::string typeName() const override { return "JobOptimizeView"; }

    int32_t postNumber() const { return postNumber_; }
    // Sets the count only; whether the item appears is up to setShowPostItem().
    void setPostNumber(int32_t n);
    bool showPostItem() const;
    void setShowPostItem(bool show);
    int32_t settingNumber() const { return settingNumber_; }
    void setSettingNumber(int32_t n);
    bool showSettingItem() const;
    void setShowSettingItem(bool show);
    int32_t boutiqueNumber() const { return boutiqueNumber_; }
    void setBoutiqueNumber(int32_t n);
    bool showBoutiqueItem() const;
    void setShowBoutiqueItem(bool show);
    bool showCustomOptimizeButton() const;
    // Hides or reveals the existing link, which starts hidden, unlike the items, which are added
    // to and removed from the row.
    void setShowCustomOptimizeButton(bool show);
    bool showMessage() const;
    void setShowMessage(bool show);
    const std::string& messageText() const { return messageText_; }
    void setMessageText(const std::string& text);
    const std::string& messageNum() const { return messageNum_; }
    void setMessageNum(const std::string& text);

    // Sets only the link's receiver. Taps on the big button use the base's delegate, which is set
    // through setDelegate().
    void setOptimizeDelegate(std::weak_ptr<JobOptimizeViewDelegate> d) { optimizeDelegate = std::move(d); }
    // Weak, so the banner does not keep its delegate alive; whoever sets it must own it elsewhere.
    std::weak_ptr<JobOptimizeViewDelegate> optimizeDelegate;

    // Each made on first use.
    std::shared_ptr<JobOptimizeTitleItemView> postItemView();
    std::shared_ptr<JobOptimizeTitleItemView> settingItemView();
    std::shared_ptr<JobOptimizeTitleItemView> boutiqueItemView();
    std::shared_ptr<JobOptimizeTitleItemView> messageItemView();
    const std::shared_ptr<HBox>& itemViewBox() const { return itemViewBox_; }
    const std::shared_ptr<JobCustomOptimizeButton>& customOptimizeButton() const { return customOptimizeButton_; }

    // What a tap on the custom-optimisation link does.
    void customOptimizeTapped();

protected:
    // Runs from initWithFrame() once a shared_ptr owns the view, because it calls
    // shared_from_this().
    void build() override;

private:
    // The slot is taken by reference so that a newly made item is stored in the member passed in.
    std::shared_ptr<JobOptimizeTitleItemView> item(std::shared_ptr<JobOptimizeTitleItemView>& slot, const char* title,
                                                   const char* count);
    bool inBox(const std::shared_ptr<JobOptimizeTitleItemView>& item) const;
    // Expects a non-null item; the setters ensure this by passing the result of an accessor.
    void showItem(const std::shared_ptr<JobOptimizeTitleItemView>& item, bool show);

    int32_t postNumber_ = 0, settingNumber_ = 0, boutiqueNumber_ = 0;
    std::string messageText_, messageNum_;
    // Null until first use, then kept for the banner's lifetime, whether shown or not.
    std::shared_ptr<JobOptimizeTitleItemView> postItem_, settingItem_, boutiqueItem_, messageItem_;
    std::shared_ptr<HBox> itemViewBox_;
    std::shared_ptr<JobCustomOptimizeButton> customOptimizeButton_;
};
