#pragma once

#include "net/upload/MutableImageUpLoadProxy.h"
#include "foundation/Value.h"
#include "photos/ImagePickerController.h"
#include "ui/WebView.h"
#include "widgets/neighbours/IMReCharge.h"
#include "widgets/sheet/IMActionSheet.h"
#include "widgets/share/IMShareKitView.h"
#include "widgets/web/IMWebProgressBar.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class IMBaseViewController;

// The hosting screen: the web view's events, and the page closing its screen.
class IMWebView2Delegate : public ui::WebViewDelegate {
public:
    virtual void viewControllerWillCloseFromJs() {}
};

// The in-app web view whose pages call into the app. A page navigates to
// kCommandPrefix + Base64(JSON {"cmd", "args", "sessionId"}); the view runs the command and
// answers through the page's onTesselMAppResponse. Commands are taken only from documents of
// the allowed origins, and an answer goes only to the frame whose document sent the command.
// A page's "tel:" link offers a call to its dialled number.
class IMWebView2 : public ui::WebView,
                   public ui::WebViewDelegate,
                   public IMReChargeDelegate,
                   public IMShareKitViewDelegate,
                   public IMActionSheetDelegate,
                   public photos::ImagePickerControllerDelegate,
                   public MutableImageUpLoadProxyDelegate {
public:
    static constexpr const char* kCommandPrefix = "http://tesselmapp.bridge/";
    static constexpr const char* kUploadPath = "/tools/uploadpic/tessel";
    static constexpr size_t kMaxSessionIdLength = 256;
    using Handler = std::function<void(const fd::Value& args)>;

    static std::shared_ptr<IMWebView2> initWithViewController(const std::shared_ptr<IMBaseViewController>& screen);
    std::string typeName() const override { return "IMWebView2"; }

    // The origins ("scheme://host[:port]") whose documents may send commands: a setting; by
    // default the service's web API, passport and picture-upload hosts.
    static void setAllowedOrigins(std::optional<std::vector<std::string>> origins);
    static std::vector<std::string> allowedOrigins();

    // Loads the address with the app's version added, as a new request made from the address
    // alone: header fields set on the caller's request are not sent.
    bool loadRequest(const std::string& url);
    bool loadRequest(const std::string& url, const std::map<std::string, std::string>& headers);
    void registerJsHanderWithCallBack(const std::string& name, Handler handler);
    void hideProcessView() { progress_.hide(); }

    std::weak_ptr<IMWebView2Delegate> imDelegate;
    std::weak_ptr<IMBaseViewController> viewController;
    int uploadImageType = 1;
    fd::Value tempParams;
    std::shared_ptr<IMReCharge> imReCharge;
    std::shared_ptr<MutableImageUpLoadProxy> upLoadProxy;
    const IMWebProgressBar& progressBar() const { return progress_; }
    IMActionSheet* actionSheet() const { return sheet_.get(); }

    // ---- web-view delegate
    bool shouldStartNavigation(ui::WebView&, const ui::WebNavigation& navigation) override;
    void webViewDidStartLoad(ui::WebView&) override;
    void webViewDidFinishLoad(ui::WebView&) override;
    void didFailLoadWithError(ui::WebView&, int code, const std::string& message) override;
    // ---- the panels and pickers it opens
    void actionSheetClickedButtonAtIndex(IMActionSheet&, int index) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController&,
                                                            const photos::MediaInfo&) override;
    bool imagePickerControllerDidCancel(photos::ImagePickerController&) override;
    void uploadSuccessFromIndexAndUrl(int64_t index, const std::string& url) override;
    void uploadFailFromIndex(int64_t index) override;
    void uploadCompleteAndUserData(const std::optional<std::vector<std::string>>&, const std::any&) override;
    void imShareKitViewDidShare(IMShareKitView&, int channel, int result) override;

    explicit IMWebView2(const ui::Rect& frame) : ui::WebView(frame), progress_(*this, 3) {}

protected:
    void openTelephoneLink(const std::string& url) override;

private:
    // Where an answer goes: the frame that sent the command, while it still shows the
    // document that sent it.
    struct Sender {
        int frameId;
        unsigned long documentId;
    };
    using CommandKey = std::pair<std::string, std::string>;  // sessionId, command

    static std::optional<fd::Value> p_base64Dispost(const std::string& text);
    bool p_callBackDispose(const ui::WebNavigation& navigation, const fd::Value& command);
    void p_callBackDispose_FinishedView();
    void p_callBackDispose_Image(const fd::Value& args);
    void p_callBackDispose_Share(const fd::Value& args, const std::optional<std::string>& sessionId);
    void p_callBackDispose_Pay(const fd::Value& args);
    void p_callBackDispose_ReportLog(const fd::Value& args);
    void p_callBackDispost_RegisterWithParam(const std::string& name, const fd::Value& args);

    void answer(const std::optional<std::string>& sessionId, const std::string& command, const std::string& result);
    void answerSender(const std::string& sessionId, Sender sender, const std::string& result);
    void answerPicture(const std::optional<std::string>& sessionId, const fd::Value& status);
    void p_cancelSelectImage() { answerPicture(pictureSession_, {{"status", "cancelSelect"}}); }
    void p_selectComplete() { answerPicture(pictureSession_, {{"status", "selectComplete"}}); }
    void p_uploadProgress(const fd::Value& result) {
        answerPicture(uploadSession_, {{"status", "uploadProgress"}, {"result", result}});
    }
    void p_uploadFail(const std::optional<std::string>& sessionId, const std::string& message) {
        answerPicture(sessionId, {{"status", "uploadFail"}, {"msg", message}});
    }
    void p_uploadSuccess(const std::optional<std::string>& sessionId, const fd::Value& result) {
        answerPicture(sessionId, {{"status", "uploadComplete"}, {"result", result}});
    }
    void dismissPicker(ui::ViewController& picker);
    void presentPicker(const std::shared_ptr<ui::ViewController>& picker);
    void presentAlbumPicker();
    void albumPicturesChosen(ui::ViewController& album, const std::vector<std::string>& files);
    void uploadImage(const std::vector<std::string>& images);
    void uploadBusinessImage(const std::string& image);
    void uploadNormatlImages(const std::vector<std::string>& images);

    IMWebProgressBar progress_;
    std::map<std::string, Handler> jsHanderDictionary_;
    std::map<CommandKey, Sender> senders_;
    std::vector<CommandKey> senderOrder_;
    std::optional<std::string> pictureSession_, shareSession_, uploadSession_;
    int maxPhotoCount_ = 1;
    std::shared_ptr<IMActionSheet> sheet_;
};
