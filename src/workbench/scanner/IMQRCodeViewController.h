#pragma once

#include "foundation/ObserverToken.h"
#include "ui/Geometry.h"
#include "widgets/IMBaseViewController.h"
#include "workbench/scanner/ReaderView.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class ImageView;
}

// The caller of the scanner. The default answers nothing, which stands for a delegate that
// does not implement the call.
class IMQRCodeDelegate {
public:
    virtual ~IMQRCodeDelegate() = default;
    virtual void responseForQRCode(const std::optional<std::string>& code, int errorCode) {}
};

// Full-screen scanner of one QR code: the camera picture under a square window, a moving line,
// a hint; the first code read is handed to the delegate and scanning stops.
class IMQRCodeViewController : public IMBaseViewController, public ReaderViewDelegate {
public:
    static constexpr const char* kHint = "请扫描Ostrel提供贴纸上的二维码以绑定车源";
    static constexpr const char* kTitle = "扫描二维码";
    static constexpr const char* kLineAnimationKey = "MyAnim";

    static std::shared_ptr<IMQRCodeViewController> init();
    ~IMQRCodeViewController() override;
    std::string typeName() const override { return "IMQRCodeViewController"; }

    void viewDidLoad() override;

    void startScan();
    void stopScan();
    static ui::Rect getScanCropReaderViewBounds(const ui::Rect& rect, const ui::Rect& readerViewBounds);
    // The window for a screen of this size.
    static ui::Rect scanWindow(ui::Size screen);
    void setOverlayPickerView(const std::shared_ptr<ReaderView>& reader);
    static std::shared_ptr<ui::View> createCornerViewWithVLeftWithHUp(bool left, bool up);
    void addScanAnimation();
    void backAction() override;

    void readerViewDidReadSymbols(ReaderView& reader, const std::vector<ReaderSymbol>& symbols,
                                  const GreyFrame& image) override;

    std::shared_ptr<ReaderView> readerView;
    std::shared_ptr<ui::ImageView> scanLineView;
    std::weak_ptr<IMQRCodeDelegate> delegate;

private:
    void addNavigationBar();
    fd::ObserverToken foreground_;
    double top_ = 0, left_ = 0, side_ = 0;
};
