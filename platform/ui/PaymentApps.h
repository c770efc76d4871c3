#pragma once

namespace ui {

// The payment apps of the running app's device: a payment handed to the WeChat kit or the Alipay
// kit shows its app's screen (PaymentAppViewController); the person's answer there is the kit's
// answer, and the app is opened with the app's return address, as WeChat and Alipay do.
class PaymentApps {
public:
    static constexpr const char* kWeChatBundle = "com.tencent.xin";
    static constexpr const char* kAlipayBundle = "com.alipay.iphoneclient";
    // WeChat's error code and Alipay's result status of a cancelled payment.
    static constexpr int kWeChatCancelled = -2;
    static constexpr int kAlipayCancelled = 6001;

    // From now on every payment handed to the kits shows its app's screen; uninstall ends that.
    static void install();
    static void uninstall();
};

}  // namespace ui
