/*
 * Runs commands that a page sends by navigating to a prefixed address, and answers them through
 * JavaScript. shouldStartNavigation finds the prefix, p_base64Dispost decodes the rest, and
 * p_callBackDispose checks the origins and picks a built-in action or a registered handler. Share
 * and picture results come later, so the asking frame and document wait in senders_ under
 * sessionId and command. A picture request goes from action sheet to picker to uploadImage, its
 * session passing from pictureSession_ to uploadSession_. Load events move the progress bar, then
 * go on to imDelegate.
 */
#include "widgets/web/IMWebView2.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/phone/IMUtilityPhone.h"
#include "net/ServiceHosts.h"
#include "shell/state/IMVersionManager.h"
#include "net/report/IMReport.h"
#include "foundation/Base64.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/Text.h"
#include "storage/files/IMLocalFileManager.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/web/WebAlbumPicker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace {
// Bounds what pages can make senders_ hold by sending ever new session ids.
constexpr size_t kMaxSenders = 64;

std::mutex gOriginsMutex;
// Unset means the origins come from ServiceHosts. A list that is set but empty is still an
// override, and it allows no origin at all.
std::optional<std::vector<std::string>> gOrigins;

std::string text(const fd::Value& value) { return ValueReading::description(value); }

// A JavaScript string literal of the text: JSON with everything outside ASCII escaped, so no
// quote, backslash, line break or line separator can end it.
std::string literal(const std::string& value) {
    // The replace handler turns invalid UTF-8 into the replacement character; the default handler
    // would throw.
    return fd::Value(value).dump(-1, ' ', true, fd::Value::error_handler_t::replace);
}

std::string readFile(const std::string& path) {
    // Binary mode keeps picture bytes unchanged. A file that cannot be opened yields an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

std::shared_ptr<IMWebView2> IMWebView2::initWithViewController(const std::shared_ptr<IMBaseViewController>& screen) {
    auto web = ui::make<IMWebView2>(ui::Rect{});
    // The delegate needs a shared_ptr to the view, so it is set after ui::make and not in the
    // constructor.
    web->delegate = std::static_pointer_cast<ui::WebViewDelegate>(web);
    web->viewController = screen;
    web->scalesPageToFit = true;
    // Type 1 sends all chosen pictures through the upload proxy; type 2 posts just the first one
    // to the business upload address.
    web->uploadImageType = 1;
    return web;
}

void IMWebView2::setAllowedOrigins(std::optional<std::vector<std::string>> origins) {
    std::lock_guard lock(gOriginsMutex);
    gOrigins = std::move(origins);
}

std::vector<std::string> IMWebView2::allowedOrigins() {
    {
        // The list is copied under the lock, and the inner block releases the lock before the
        // hosts are asked.
        std::lock_guard lock(gOriginsMutex);
        if (gOrigins) return *gOrigins;
    }
    auto& hosts = ServiceHosts::shared();
    std::vector<std::string> origins;
    for (const auto& base : {hosts.webApiHost(), hosts.passportHost(), hosts.pictureUploadUrl(), hosts.businessWebHost()}) {
        auto origin = ui::WebView::originOf(base);
        // A host without a readable origin is left out, so it adds nothing that a document could
        // match.
        if (!origin.empty()) origins.push_back(origin);
    }
    return origins;
}

bool IMWebView2::loadRequest(const std::string& url) {
    std::string version = IMVersionManager::shareInstance().nativeVersion();
    // An address that already has a query gets the version as one more parameter: "page?a=1"
    // continues with "&", while plain "page" starts its query with "?".
    std::string address = url + (url.find('?') != std::string::npos ? "&" : "?") + "tesselMAppVersion=" + version;
    return ui::WebView::loadRequest(address);
}

bool IMWebView2::loadRequest(const std::string& url, const std::map<std::string, std::string>&) {
    return loadRequest(url);
}

void IMWebView2::registerJsHanderWithCallBack(const std::string& name, Handler handler) {
    // Registering a name again replaces its handler. The built-in command names are compared first
    // in p_callBackDispose, so a handler registered under one of them is not reached.
    jsHanderDictionary_[name] = std::move(handler);
}

void IMWebView2::openTelephoneLink(const std::string& url) { IMUtilityPhone::callLink(url); }

// ---- web-view delegate

bool IMWebView2::shouldStartNavigation(ui::WebView& web, const ui::WebNavigation& navigation) {
    const std::string& url = navigation.url;
    std::string prefix = kCommandPrefix;
    if (url.rfind(prefix, 0) == 0) {
        // An address with the prefix that does not decode to a command falls through and is judged
        // like any other navigation.
        if (auto command = p_base64Dispost(url.substr(prefix.size()))) return p_callBackDispose(navigation, *command);
    }
    if (auto d = imDelegate.lock()) return d->shouldStartNavigation(web, navigation);
    return true;
}

void IMWebView2::webViewDidStartLoad(ui::WebView& web) {
    progress_.didStartLoad();
    if (auto d = imDelegate.lock()) d->webViewDidStartLoad(web);
}

void IMWebView2::webViewDidFinishLoad(ui::WebView& web) {
    progress_.didFinishLoad();
    if (auto d = imDelegate.lock()) d->webViewDidFinishLoad(web);
}

void IMWebView2::didFailLoadWithError(ui::WebView& web, int code, const std::string& message) {
    progress_.didFailLoad();
    if (auto d = imDelegate.lock()) d->didFailLoadWithError(web, code, message);
}

// ---- commands

std::optional<fd::Value> IMWebView2::p_base64Dispost(const std::string& text) {
    auto bytes = fd::base64DecodeToString(text);
    if (!bytes) return std::nullopt;
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // rejects together with non-objects and objects without "cmd".
    fd::Value parsed = fd::Value::parse(*bytes, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("cmd")) return std::nullopt;
    return parsed;
}

// Returns false: a command address is never loaded.
bool IMWebView2::p_callBackDispose(const ui::WebNavigation& navigation, const fd::Value& command) {
    auto allowed = allowedOrigins();
    auto isAllowed = [&](const std::string& origin) {
        // The empty origin is refused before the search, so a document without an origin cannot
        // match, whatever the list holds.
        return !origin.empty() && std::find(allowed.begin(), allowed.end(), origin) != allowed.end();
    };
    // Both the document that asked and the one in the frame that gets the answer must be ours.
    if (!isAllowed(navigation.sourceOrigin) || !isAllowed(frameOrigin(navigation.frameId))) {
        FD_LOG("command from a document outside the allowed origins ignored");
        return false;
    }
    // A handler or a close may let the last owner of this view go.
    auto keepAlive = shared_from_this();
    // A sessionId that is missing or not a string counts as none: the command still runs, but
    // nothing is sent back. An over-long one stops the command before it has any effect.
    std::optional<std::string> sessionId;
    if (auto it = command.find("sessionId"); it != command.end() && it->is_string()) {
        // The length is counted in code points, so a non-ASCII id is not cut short by its byte
        // count.
        if (fd::codePointCount(it->get_ref<const std::string&>()) > kMaxSessionIdLength) {
            FD_LOG("command with an over-long sessionId refused");
            return false;
        }
        sessionId = it->get<std::string>();
    }
    tempParams = command;
    std::string name = command["cmd"].is_string() ? command["cmd"].get<std::string>() : text(command["cmd"]);
    fd::Value args = command.contains("args") ? command["args"] : fd::Value();
    // The document id is taken now, before the command runs, so that answerSender can later tell
    // whether the frame has moved on to another document.
    Sender sender{navigation.frameId, documentId(navigation.frameId)};
    // Only commands whose answer comes later hold a pending place: a handler answers at once,
    // and the rest never answer.
    bool answersLater = name == "tq_selectAndUploadPicture" || (name == "tq_share" && args.is_array() && args.size() == 4);
    if (sessionId && answersLater) {
        // The command is part of the key, so a share and a picture request with the same sessionId
        // keep separate senders.
        CommandKey key{*sessionId, name};
        // A repeated key gets the new sender but keeps its old place in the queue. senderOrder_
        // therefore holds each key once and stays the same size as senders_.
        if (!senders_.count(key)) senderOrder_.push_back(key);
        senders_[key] = sender;
        // One command adds at most one key, so removing one is enough: the 65th pushes out the
        // oldest, whose later answer finds no sender and is not sent.
        if (senderOrder_.size() > kMaxSenders) {
            senders_.erase(senderOrder_.front());
            senderOrder_.erase(senderOrder_.begin());
        }
    }

    if (name == "tq_finishView") {
        p_callBackDispose_FinishedView();
    } else if (name == "tq_selectAndUploadPicture") {
        // The picker reports back without a session, so it is remembered here until uploadImage
        // takes it over.
        pictureSession_ = sessionId;
        p_callBackDispose_Image(args);
    } else if (name == "tq_share") {
        p_callBackDispose_Share(args, sessionId);
    } else if (name == "tq_pay") {
        p_callBackDispose_Pay(args);
    } else if (name == "tq_reportLog") {
        p_callBackDispose_ReportLog(args);
    } else if (jsHanderDictionary_.count(name)) {
        p_callBackDispost_RegisterWithParam(name, args);
        // The answer uses the local sender, not senders_. If the handler has made the frame load
        // another document, answerSender drops it.
        if (sessionId) answerSender(*sessionId, sender, "'success'");
    } else {
        FD_LOG("unknown command %s", name.c_str());
    }
    return false;
}

void IMWebView2::p_callBackDispost_RegisterWithParam(const std::string& name, const fd::Value& args) {
    // The handler is copied out first, so it may register a new one under its own name while it
    // runs.
    auto handler = jsHanderDictionary_[name];
    if (handler) handler(args);
}

void IMWebView2::p_callBackDispose_FinishedView() {
    // The delegate hears of the close before the screen is popped, while the screen is still in
    // the navigation stack.
    if (auto d = imDelegate.lock()) d->viewControllerWillCloseFromJs();
    if (auto screen = viewController.lock())
        if (auto* nav = screen->navigationController()) nav->popViewController(true);
}

void IMWebView2::p_callBackDispose_Share(const fd::Value& args, const std::optional<std::string>& sessionId) {
    if (!args.is_array() || args.size() != 4) {
        FD_LOG("参数错误！- 参数数量不对");
        return;
    }
    // Only a share that opens the panel takes over its outcome.
    shareSession_ = sessionId;
    auto panel = IMShareKitView::shareView();
    // The page sends title, content, picture address and link in that order, so the last two are
    // swapped to fit the panel's keys.
    fd::Value content = {{"title", args[0]}, {"content", args[1]}, {"url", args[3]}, {"imgUrl", args[2]}};
    panel->shareContentWithInfo(content);
    // A static cast cannot go straight from the view base to the delegate interface, so it passes
    // through IMWebView2, which has both.
    panel->show(std::static_pointer_cast<IMShareKitViewDelegate>(std::static_pointer_cast<IMWebView2>(shared_from_this())));
}

void IMWebView2::imShareKitViewDidShare(IMShareKitView&, int, int result) {
    static const char* outcomes[] = {"'success'", "'fail'", "'cancel'"};
    // Results 0, 1 and 2 pick success, fail and cancel; any other value sends nothing. The inner
    // quotes are needed because answerSender pastes the result into the script as source.
    if (result >= 0 && result <= 2) answer(shareSession_, "tq_share", outcomes[result]);
}

void IMWebView2::p_callBackDispose_Pay(const fd::Value& args) {
    // The arguments are the kind, the recharge type, the amount and an optional merchant, which is
    // read only when there are exactly four.
    if (!args.is_array() || args.size() < 3) {
        FD_LOG("参数错误！- 参数数量不对");
        return;
    }
    float money = ValueReading::floatValue(args[2]);
    std::optional<std::string> merchant;
    if (args.size() == 4) merchant = text(args[3]);
    bool edit = false;
    // Kind 1 keeps the page's amount fixed and kind 2 lets it be edited. Kind 3 is editable too,
    // but replaces the page's amount with -1.
    switch (ValueReading::intValue(args[0])) {
    case 1: break;
    case 2: edit = true; break;
    case 3:
        edit = true;
        money = -1;
        break;
    default: FD_LOG("unknown pay kind, read as 1"); break;
    }
    int kind = ValueReading::intValue(args[1]);
    // 0 becomes 10, 1 becomes 11, and any other number becomes 12.
    int rechargeType = kind == 0 ? 10 : kind == 1 ? 11 : 12;
    // The member keeps the recharge object alive after this call returns; a new pay command
    // replaces it.
    imReCharge = IMReCharge::initWithViewController(viewController.lock());
    imReCharge->delegate = std::static_pointer_cast<IMReChargeDelegate>(std::static_pointer_cast<IMWebView2>(shared_from_this()));
    imReCharge->imTesselReChargeWithTypeWithDescWithMoneyWithEditWithMerid("Tessel充值", rechargeType,
                                                                          "Tessel网页调用充值", money, edit, merchant);
}

void IMWebView2::p_callBackDispose_ReportLog(const fd::Value& args) {
    if (!args.is_array() || args.empty()) {
        FD_LOG("参数错误！- 参数数量不对");
        return;
    }
    fd::Value fields;
    if (args.size() >= 2) {
        fields = fd::Value::object();
        // Names and values alternate after the first argument, and a name left without a value is
        // dropped: ["open", "a", "1", "b"] logs "open" with a = 1. With a single argument, fields
        // stays null instead of becoming an empty object.
        for (size_t i = 1; i + 1 < args.size(); i += 2) fields[text(args[i])] = text(args[i + 1]);
    }
    IMReport::shareIntance().logWithDictionary(text(args[0]), fields);
}

// ---- answers

void IMWebView2::answer(const std::optional<std::string>& sessionId, const std::string& command,
                        const std::string& result) {
    if (!sessionId) return;
    // The entry is left in place after an answer, so one request can be answered more than once.
    // It goes only when newer requests push it out.
    auto it = senders_.find({*sessionId, command});
    if (it == senders_.end()) return;
    answerSender(*sessionId, it->second, result);
}

void IMWebView2::answerSender(const std::string& sessionId, Sender sender, const std::string& result) {
    if (documentId(sender.frameId) != sender.documentId) return;  // the document that asked is gone
    // The sessionId comes from the page and is escaped as a literal, but result is inserted as it
    // stands. Callers must pass complete JavaScript source, quotes included.
    evaluateJavaScriptInFrame("onTesselMAppResponse(" + literal(sessionId) + "," + result + ");", sender.frameId);
}

void IMWebView2::answerPicture(const std::optional<std::string>& sessionId, const fd::Value& status) {
    std::string json = status.dump(-1, ' ', false, fd::Value::error_handler_t::replace);
    // Base64 contains no quote, backslash or line break, so plain quotes around it already make a
    // valid literal.
    answer(sessionId, "tq_selectAndUploadPicture", "\"" + fd::base64Encode(json) + "\"");
}

// ---- pictures

void IMWebView2::p_callBackDispose_Image(const fd::Value& args) {
    // Missing arguments give 0, which the album picker takes as no limit.
    maxPhotoCount_ = args.is_array() && !args.empty() ? ValueReading::intValue(args[0]) : 0;
    auto self = std::static_pointer_cast<IMActionSheetDelegate>(std::static_pointer_cast<IMWebView2>(shared_from_this()));
    sheet_ = ui::make<IMActionSheet>(std::nullopt, self, fd::Bundle::main().localizedString("Cancel"), std::nullopt,
                                     std::vector<std::string>{"拍照", "从相册选择"});
    sheet_->showInView(this);
}

void IMWebView2::presentPicker(const std::shared_ptr<ui::ViewController>& picker) {
    if (auto screen = viewController.lock()) screen->presentViewController(picker, true);
}

void IMWebView2::dismissPicker(ui::ViewController& picker) { picker.dismissViewController(true); }

void IMWebView2::actionSheetClickedButtonAtIndex(IMActionSheet&, int index) {
    auto self = std::static_pointer_cast<IMWebView2>(shared_from_this());
    // The index follows the order of the titles given to the sheet: 0 is the camera, 1 the album.
    // Other indexes open nothing here.
    if (index == 0) {
        if (!photos::ImagePickerController::isSourceTypeAvailable(photos::ImagePickerSourceType::Camera)) {
            IMUIUtility::showFailedHintCompletionBlock("当前设备无法拍照", nullptr);
            // No picker was shown, so the request is closed as a cancelled one.
            p_cancelSelectImage();
            return;
        }
        auto picker = std::make_shared<photos::ImagePickerController>();
        picker->sourceType = photos::ImagePickerSourceType::Camera;
        picker->allowsEditing = false;
        picker->delegate = std::static_pointer_cast<photos::ImagePickerControllerDelegate>(self);
        presentPicker(picker);
    } else if (index == 1) {
        // A limit of exactly one uses the single-picture picker, whose result is scaled and
        // re-encoded. Any other limit opens the album picker, whose files are uploaded as stored.
        if (maxPhotoCount_ == 1) {
            auto picker = std::make_shared<photos::ImagePickerController>();
            picker->sourceType = photos::ImagePickerSourceType::PhotoLibrary;
            picker->allowsEditing = false;
            picker->delegate = std::static_pointer_cast<photos::ImagePickerControllerDelegate>(self);
            presentPicker(picker);
        } else {
            presentAlbumPicker();
        }
    }
}

void IMWebView2::presentAlbumPicker() {
    // The handlers hold the view weakly, so an open album does not keep it alive; once the view is
    // gone they do nothing.
    std::weak_ptr<IMWebView2> weak = std::static_pointer_cast<IMWebView2>(shared_from_this());
    WebAlbumPicker::Handlers handlers;
    handlers.chosen = [weak](ui::ViewController& album, const std::vector<std::string>& files) {
        if (auto self = weak.lock()) self->albumPicturesChosen(album, files);
    };
    handlers.cancelled = [weak](ui::ViewController& album) {
        auto self = weak.lock();
        if (!self) return;
        self->dismissPicker(album);
        self->p_cancelSelectImage();
    };
    // Going over the limit just shows a hint. The album is not dismissed and the request is not
    // cancelled, so the user can change the choice.
    handlers.overLimit = [weak](ui::ViewController&) {
        if (auto self = weak.lock())
            IMUIUtility::showFailedHintCompletionBlock(
                "每次最多只能选择" + std::to_string(self->maxPhotoCount_) + "张图片", nullptr);
    };
    handlers.refused = [weak](ui::ViewController& album, const std::string&) {
        auto self = weak.lock();
        if (!self) return;
        IMUIUtility::showFailedHintCompletionBlock("访问相册失败", nullptr);
        self->dismissPicker(album);
        self->p_cancelSelectImage();
    };
    // A negative count from the page means no limit, as 0 does.
    auto album = WebAlbumPicker::make(size_t(std::max(maxPhotoCount_, 0)), std::move(handlers));
    if (album)
        presentPicker(album);
    else
        p_cancelSelectImage();
}

void IMWebView2::imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController& picker,
                                                                    const photos::MediaInfo& info) {
    if (info.mediaType == "public.image" && info.originalImage) {
        p_selectComplete();
        const auto& image = *info.originalImage;
        ui::Size size = image.size();
        std::vector<std::string> images;
        // The width is a divisor in the next step, so a picture without width is not scaled.
        if (size.width > 0) {
            // The width becomes 1080 and the height keeps the proportions: 4000 by 3000 turns into
            // 1080 by 810. A narrower picture is enlarged the same way.
            auto scaled = IMUIUtility::scaleImageToSizeSize(image, {1080, size.height * 1080 / size.width});
            if (scaled)
                if (auto jpeg = scaled->jpegData(0.6)) images.emplace_back(jpeg->begin(), jpeg->end());
        }
        uploadImage(images);
    }
    dismissPicker(picker);
}

bool IMWebView2::imagePickerControllerDidCancel(photos::ImagePickerController& picker) {
    dismissPicker(picker);
    p_cancelSelectImage();
    return true;
}

void IMWebView2::albumPicturesChosen(ui::ViewController& album, const std::vector<std::string>& files) {
    dismissPicker(album);
    p_selectComplete();
    std::string folder = IMLocalFileManager::imDocPath();
    std::vector<std::string> images;
    for (const auto& file : files) {
        std::string path = folder + "/" + file;
        std::error_code error;
        // The error_code form reports a missing file as false without throwing, so such a name is
        // skipped and the others still go up.
        if (std::filesystem::is_regular_file(path, error)) images.push_back(readFile(path));
    }
    uploadImage(images);
}

void IMWebView2::uploadImage(const std::vector<std::string>& images) {
    if (images.empty()) return;
    // The session is fixed when the upload starts, because pictureSession_ changes as soon as the
    // page asks for another picture.
    uploadSession_ = pictureSession_;
    if (uploadImageType == 1)
        uploadNormatlImages(images);
    else if (uploadImageType == 2)
        uploadBusinessImage(images.front());
}

void IMWebView2::uploadNormatlImages(const std::vector<std::string>& images) {
    // Each batch gets a proxy of its own, kept in the member after this call returns; the next
    // batch replaces it.
    upLoadProxy = std::make_shared<MutableImageUpLoadProxy>();
    upLoadProxy->delegate =
        std::static_pointer_cast<MutableImageUpLoadProxyDelegate>(std::static_pointer_cast<IMWebView2>(shared_from_this()));
    upLoadProxy->imageDatas = images;
    upLoadProxy->upload();
}

void IMWebView2::uploadSuccessFromIndexAndUrl(int64_t index, const std::string& url) {
    p_uploadProgress({{"index", index}, {"url", url}});
}

void IMWebView2::uploadFailFromIndex(int64_t index) {
    // The message names the picture, as a text the page can read as JSON.
    p_uploadFail(uploadSession_, fd::Value{{"index", index}, {"url", "上传失败"}}.dump());
}

void IMWebView2::uploadCompleteAndUserData(const std::optional<std::vector<std::string>>&, const std::any&) {
    // The addresses are reported picture by picture through uploadSuccessFromIndexAndUrl, so the
    // end of the batch carries just a fixed text.
    p_uploadSuccess(uploadSession_, "上传完成");
}

void IMWebView2::uploadBusinessImage(const std::string& image) {
    URLRequest request(ServiceHosts::shared().pictureUploadUrl() + kUploadPath);
    request.httpMethod = "POST";
    request.multipartParts.push_back({"fileImage", image, "tesselUpload", "image/jpeg"});
    auto client = IMHTTPClient::init();
    client->setUrlRequest(std::move(request));
    std::weak_ptr<IMWebView2> weak = std::static_pointer_cast<IMWebView2>(shared_from_this());
    // The callbacks keep their own copy of the session, so a later upload that changes
    // uploadSession_ cannot redirect this one's answer.
    auto session = uploadSession_;
    client->imSetCompletionBlockWithSuccessFailure(
        [weak, session](const auto&, const IMHTTPReply& reply) {
            auto self = weak.lock();
            if (!self) return;
            // A reply that is already JSON is turned back into text, so both kinds go through the
            // same parse and the same checks.
            std::string body = reply.kind == IMHTTPReply::Kind::JSON ? reply.json.dump() : reply.data;
            fd::Value parsed = fd::Value::parse(body, nullptr, false);
            if (parsed.is_discarded() || !parsed.is_object()) {
                self->p_uploadFail(session, "服务器异常，请稍后重试!");
                return;
            }
            auto code = parsed.find("code");
            // Success needs a code that is a number or a string and reads as 0. A missing or null
            // code, or one of another type such as false, counts as a failure, reported with the
            // server's msg or an empty text.
            if (code != parsed.end() && !code->is_null() && ValueReading::intValue(*code) == 0 &&
                (code->is_number() || code->is_string())) {
                self->p_uploadSuccess(session, parsed);
            } else {
                self->p_uploadFail(session, parsed.contains("msg") ? text(parsed["msg"]) : "");
            }
        },
        [weak, session](const auto&, const HttpError&) {
            // A failed request gives the page the same text as a reply that is not a JSON object.
            if (auto self = weak.lock()) self->p_uploadFail(session, "服务器异常，请稍后重试!");
        });
}
