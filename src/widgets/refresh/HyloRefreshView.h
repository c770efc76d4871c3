#pragma once

#include "ui/ActivityIndicatorView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

#include <memory>
#include <optional>
#include <string>

// What the pull-to-refresh header and footer share: the status and last-update labels, the
// drop icon with its highlighted copy, the state texts and the last-update text.
class HyloRefreshView : public ui::View {
public:
    enum State { Pulling = 0, Normal = 1, Loading = 2 };

    int state() const { return state_; }
    virtual void setState(int state);
    // Asks the delegate for the date; without an answer the label is emptied.
    void refreshLastUpdatedDate();
    // The labels keep the view's width (both views have a flexible width).
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> statusLabel;
    std::shared_ptr<ui::Label> lastUpdatedLabel;
    std::shared_ptr<ui::ImageView> iconImageView;
    std::shared_ptr<ui::ImageView> subImageView;
    std::shared_ptr<ui::ActivityIndicatorView> activityView;  // none in the footer

    static constexpr const char* kLastRefreshKey = "HyloRefreshTableView_LastRefresh";
    static constexpr double kTriggerDistance = 65;

protected:
    // Lays out the parts for a view of height h; statusY, updatedY and iconY are the tops.
    HyloRefreshView(const ui::Rect& frame, ui::Color textColor, double statusY, double updatedY, double iconY,
                    ui::ContentMode highlightMode);
    virtual std::string stateText(int state) const = 0;
    virtual std::string lastUpdatePrefix() const = 0;
    virtual std::optional<double> delegateLastUpdated() = 0;
    virtual bool delegateIsLoading() = 0;
    // Sets the content inset with the other sides 0, animated over `duration` when it is > 0.
    static void setInsets(ui::ScrollView& scrollView, double top, double bottom, double duration = 0,
                          std::function<void(bool)> completion = {});

private:
    int state_ = Normal;
};
