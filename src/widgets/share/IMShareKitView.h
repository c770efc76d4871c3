#pragma once

#include "foundation/ObserverToken.h"
#include "foundation/Value.h"
#include "services/ShareKit.h"
#include "services/WeChatKit.h"
#include "widgets/share/IMShareKitItem.h"
#include "widgets/share/IMShareKitKeys.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Image;
}  // namespace ui
class IMShareKitView;

// Both optional. Outcomes: 0 success, 1 failure, 2 cancelled.
class IMShareKitViewDelegate {
public:
    virtual ~IMShareKitViewDelegate() = default;
    virtual void imShareKitViewWillShare(IMShareKitView&, int channel) {}
    virtual void imShareKitViewDidShare(IMShareKitView&, int channel, int result) {}
};

// The one share panel: a sheet of channel buttons over the app window. It shares the content
// dictionary ("title", "content", "url", "img" as an image, "imgUrl") through the chosen
// channel and reports the outcome to its delegate.
class IMShareKitView : public ui::View,
                       public IMShareKitItemDelegate,
                       public fd::WeChatKitDelegate {
public:
    static constexpr double kSheetHeight = 310;
    static constexpr double kDuration = 0.2;

    static std::shared_ptr<IMShareKitView> shareView();
    static void registerAll();
    // Forgets the singleton (tests).
    static void resetForTesting();

    explicit IMShareKitView(const ui::Rect& frame);
    std::string typeName() const override { return "IMShareKitView"; }

    // The content; "img" may carry a picture, kept beside the dictionary.
    void shareContentWithInfo(fd::Value info, std::shared_ptr<ui::Image> img = nullptr);
    void show() { show(std::weak_ptr<IMShareKitViewDelegate>()); }
    void show(std::weak_ptr<IMShareKitViewDelegate> delegate);
    void showIsShowCallbackTip(std::weak_ptr<IMShareKitViewDelegate> delegate, bool tip);
    bool handleOpenURL(const std::string& url);
    bool wxIsAvailable();
    void shareWeiXinTextContent(int scene, const std::string& text);
    void shareWeiXinMediaWithActivity(int scene, const fd::Value& activity, std::shared_ptr<ui::Image> img);
    void shareContentWithActivity(fd::ShareChannel channel, const fd::Value& activity, std::shared_ptr<ui::Image> img);
    void didShareResult(int result);
    void btnCancelClicked();
    void dismissSelf();
    void notifyUserKickout() { dismissSelf(); }

    void IMShareKitItemClicked(IMShareKitItem& item) override;
    void onResp(const fd::WeChatResponse& response) override;

    fd::Value dicActivity = fd::Value::object();
    std::shared_ptr<ui::Image> activityImage;
    std::shared_ptr<ui::View> shareContent;
    std::shared_ptr<ui::Button> btnCancel;
    std::weak_ptr<IMShareKitViewDelegate> delegate;
    bool hasCallbackTip = true;
    int currentShareChannel() const { return currentShareChannel_; }

private:
    void build();
    void report(const fd::Value& fields);
    void showTip(const std::string& key);
    int currentShareChannel_ = -1;
    fd::ObserverToken kickout_;
    bool built_ = false;
};
