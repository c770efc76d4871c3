#pragma once

#include "foundation/ValueFwd.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {
struct Color;
class Image;
class View;
}  // namespace ui

namespace payqv {

// The module's small utilities (class operations only). Pictures come from the resource
// bundle "PayQv.bundle" inside the app's resources; the module uses none of the app's widgets.
class PayQvTools {
public:
    PayQvTools() = delete;

    // ---- pictures and alerts
    // The named PNG (no extension) of the module's bundle, looked up as ui::Image::named looks up
    // "PayQv.bundle/<name>" (a missing one is recorded among its missed names); nullptr when missing.
    static std::shared_ptr<ui::Image> getImageFromBundle(const std::string& name);
    // A 1 x 1 point image filled with the colour.
    static std::shared_ptr<ui::Image> createImageWithColor(const ui::Color& color);
    // The image stretched between 10-point caps on all four sides (nullptr stays nullptr).
    static std::shared_ptr<ui::Image> resizableImage(const std::shared_ptr<ui::Image>& image);
    // The view drawn into an image of its size.
    static std::shared_ptr<ui::Image> imageFromView(ui::View& view);
    // A system alert with the one button "好的" and no receiver for the answer.
    static void showAlertViewMessage(const std::string& title, const std::string& message);
    static constexpr const char* kAlertButtonTitle = "好的";
    static constexpr const char* kBundleName = "PayQv";

    // ---- hand-over to the payment services
    // Whether WeChat is installed, and supports the kit's interface, as the WeChat kit says.
    static bool isWXAppInstalled();
    static bool isWXAppSupportApi();
    // Pays a creation reply's "appinfo" with WeChat; what stops it is told in an alert.
    static void weixinSafeSend(const fd::Value& appinfo);
    using AliResult = std::map<std::string, std::string>;
    // Signs the order string of "appinfo" with its "sign" and "sign_type" and pays it with the
    // Alipay kit under the stored return scheme; the kit's result goes to `callback` unchanged
    // when it completes in place. Without "sign" nothing is sent.
    static void aliSafeSend(const fd::Value& appinfo, std::function<void(const AliResult&)> callback);
    // Where the Alipay return scheme is kept, and the scheme used when none is.
    static constexpr const char* kAliSchemeDefaultsKey = "PayQvSDKAliAppURLScheme";
    static constexpr const char* kAliSchemeFallback = "PayQvSDK";
};

}  // namespace payqv
