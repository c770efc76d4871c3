#pragma once

#include "storage/models/IMMsgXMLModel.h"
#include "widgets/IMBaseViewController.h"
#include "ui/WebView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class IMDataSystemMsgModelObject;
class IMWebView;

class IMSystemWebVCDelegate {
public:
    virtual ~IMSystemWebVCDelegate() = default;
    virtual void deleteMsgFromLibWithModel(const std::shared_ptr<IMDataSystemMsgModelObject>& row) {}
};

// One system notice: its web page (marked as opened from the app, with the login ticket for
// the service's own hosts) or a built-in document of its text and picture; sharing, share
// commands and in-app jumps from the service's own documents.
class IMSystemWebViewController : public IMBaseViewController, public ui::WebViewDelegate {
public:
    static constexpr const char* kAppMarker = "fromAPP=tesseljob_ios";
    static constexpr const char* kShowEvent = "tjob_xtxxxqy_xitxxxqy_show";
    static constexpr const char* kShareEvent = "tjob_xtxxxqy_fenxan_click";

    ~IMSystemWebViewController() override;
    std::string typeName() const override { return "IMSystemWebViewController"; }
    void loadView() override;
    void viewDidLoad() override;

    std::string dateStr;
    std::shared_ptr<IMDataSystemMsgModelObject> dataModel;
    std::shared_ptr<IMMsgXMLModel> xmlModel;
    std::weak_ptr<IMSystemWebVCDelegate> delegate;
    std::string shareImageUrl, shareTitle, shareContent, shareUrl;
    std::string urlStr;
    std::shared_ptr<IMWebView> webView;

    // The built-in document: the body cut to the allow-list, then the picture (http or
    // https only); "" without a parsed notice.
    std::string checkHtmlStr() const;
    void shareSystemMsg();
    void showShareView();
    bool shouldStartNavigation(ui::WebView& web, const ui::WebNavigation& navigation) override;
    void webViewDidStartLoad(ui::WebView& web) override;
    void webViewDidFinishLoad(ui::WebView& web) override;
    void didFailLoadWithError(ui::WebView& web, int code, const std::string& message) override;

    // The address with the app marker added.
    static std::string markedAddress(const std::string& url);
    // A present text: not empty, not "NULL" in any case, not "(null)".
    static bool usable(const std::optional<std::string>& text);
    // Whether a "hasShare" text reads as true.
    static bool readsTrue(const std::optional<std::string>& text);
    // The product logo sent with a shared notice: a setting.
    static std::string& logoAddress();

private:
    bool fromOwnDocument(ui::WebView& web, const ui::WebNavigation& navigation) const;
    bool builtIn_ = false;
};
