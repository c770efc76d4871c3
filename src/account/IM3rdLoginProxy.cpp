/*
 * Runs login through QQ, WeChat or Weibo as a chain of numbered steps, where a finished step calls
 * login3rdFlowControllerWithObject with the next number. The path is authorise (0), look up the
 * bound account (1), then either register an account (2) or check the stored industry (6), fetch
 * the PPU (4) and hand over to IMLoginProxy (8). After registering, or when no industry is stored,
 * the chain pauses at the delegate and resumes through another entry point, with a binding step (3
 * or 5) where needed. Steps pass their data through members, not arguments.
 */
#include "account/IM3rdLoginProxy.h"

#include "account/AccountSettings.h"
#include "account/IMLoginProxy.h"
#include "account/LoginPassPortProxy.h"
#include "account/PassportForm.h"
#include "account/XrUtility.h"
#include "base/IMUtility.h"
#include "net/report/JobReport.h"
#include "foundation/Bundle.h"
#include "services/DeviceIdentifier.h"
#include "services/ShareLoginKit.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/tables/accounts/IMDB3rdUserInfoTabProxy.h"
#include "widgets/share/IMShareKitKeys.h"
#include "account/AccountBasics.h"

namespace {

// Compared as double, so 0 and 0.0 both match code 0. A missing code, or one sent as text, matches
// nothing, and callers then treat the reply as a failure.
bool respCodeIs(const fd::Value& reply, int64_t code) {
    return reply.is_object() && reply.contains("respCode") && reply["respCode"].is_number() &&
           reply["respCode"].get<double>() == static_cast<double>(code);
}

// Accepts ids sent as text or as numbers. A fraction is cut off, so 12.7 gives "12"; null,
// booleans, lists and objects give none.
std::optional<std::string> fieldText(const fd::Value& dict, const char* key) {
    if (!dict.is_object() || !dict.contains(key)) return std::nullopt;
    const fd::Value& value = dict[key];
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
    if (value.is_number()) return std::to_string(static_cast<int64_t>(value.get<double>()));
    return std::nullopt;
}

// Null when there is no database; the callers then go on as if no row were stored.
std::shared_ptr<IMDB3rdUserInfoTabProxy> platformAccounts() {
    auto db = IMPublicDatabaseManageObject::create();
    return db ? db->info3rdProxy : nullptr;
}

// Fills the first "%@" alone; a format without one comes back unchanged.
std::string replacePlaceholder(std::string format, const std::string& value) {
    auto at = format.find("%@");
    if (at != std::string::npos) format.replace(at, 2, value);
    return format;
}

}  // namespace

// The object must belong to a shared_ptr from the start: requests keep it alive through
// shared_from_this, which throws on an object that has no such owner.
std::shared_ptr<IM3rdLoginProxy> IM3rdLoginProxy::create() {
    return std::shared_ptr<IM3rdLoginProxy>(new IM3rdLoginProxy());
}

// Maps the login type used here and in passport requests to the kit's own platform code. The two
// numberings must not be mixed; an unknown type gives none.
std::optional<int> IM3rdLoginProxy::shareTypeOf(int32_t type) {
    switch (type) {
    case 1: return kKitQQ;
    case 2: return kKitWeChat;
    case 3: return kKitWeibo;
    default: return std::nullopt;
    }
}

std::optional<std::string> IM3rdLoginProxy::platformNameOf(int32_t type) {
    switch (type) {
    case 1: return "QQ";
    case 2: return "微信";
    case 3: return "微博";
    default: return std::nullopt;
    }
}

// Registers the platforms afresh on each call, so settings changed since the last one reach the
// kit before it is used.
void IM3rdLoginProxy::initShareLoginKit() {
    auto& kit = fd::ShareLoginKit::shared();
    fd::Value values = AccountSettings::shared().kitRegistration();
    if (!values.is_object()) values = fd::Value::object();
    // Read leniently: only texts count, whatever was set.
    auto text = [](const fd::Value& object, const char* key) {
        auto it = object.find(key);
        return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // Copies the text fields of one platform's entry; a missing or malformed entry gives an empty
    // object, so the platform is still connected, just without values.
    auto part = [&](const char* key) {
        fd::Value texts = fd::Value::object();
        auto it = values.find(key);
        if (it != values.end() && it->is_object())
            for (const auto& [name, value] : it->items())
                if (value.is_string()) texts[name] = value;
        return texts;
    };
    kit.registerApp(text(values, "appKey"));
    fd::Value weChat = part("wechat");
    // Set after the copy, so the app-wide id replaces an "appId" the registration may carry.
    weChat["appId"] = IMShareKitKeys::settings().weChatAppId;
    kit.connectPlatform(kKitWeChat, weChat);
    kit.connectPlatform(kKitWeibo, part("weibo"));
    // QQ's id also serves as the QZone key.
    fd::Value qq = part("qq");
    qq["qzoneAppKey"] = text(qq, "appId");
    qq["qzoneAppSecret"] = text(part("qzone"), "appSecret");
    kit.connectPlatform(kKitQQ, qq);
    kit.enableSSO(true);
}

bool IM3rdLoginProxy::hasAuthorizedWithType(int32_t type) {
    initShareLoginKit();
    auto code = shareTypeOf(type);
    return code && fd::ShareLoginKit::shared().hasAuthorized(*code);
}

// Covers the three platforms whatever the current login type is, unlike logout3rdAccount, which
// cancels the current one.
void IM3rdLoginProxy::logoutAll3rdAccount() {
    initShareLoginKit();
    for (int code : {kKitQQ, kKitWeChat, kKitWeibo}) fd::ShareLoginKit::shared().cancelAuthorize(code);
}

void IM3rdLoginProxy::logout3rdAccount() {
    if (auto code = getShareType()) fd::ShareLoginKit::shared().cancelAuthorize(*code);
}

// The type must be set first, because step 0 reads it to pick the platform.
void IM3rdLoginProxy::start3rdLoginWithType(int32_t type) {
    curLoginType = type;
    login3rdFlowControllerWithObject(0);
}

// Resumes the chain after checkUserIndustry has asked the delegate. The account is already bound
// by then, so it goes straight to fetching the PPU.
void IM3rdLoginProxy::chooseIndustry(int32_t industryId) {
    userIndustryId = industryId;
    login3rdFlowControllerWithObject(4);
}

// Resumes the chain after registerNewQvAccount. The account name is ignored: step 3 binds
// newQvUid, which the registration reply must have filled before.
void IM3rdLoginProxy::bindNewAccountUserIndustry(const std::string&, int32_t industryId) {
    userIndustryId = industryId;
    login3rdFlowControllerWithObject(3);
}

// The second argument is ignored. A number without a case, such as 7, does nothing: no further
// step runs and the delegate is not told.
void IM3rdLoginProxy::login3rdFlowControllerWithObject(int step, const fd::Value&) {
    switch (step) {
    case 0: startAuth3rdPlatform(); break;
    case 1: checkBind(); break;
    case 2: registerNewQvAccount(); break;
    case 3: bindQvAccountByQvUid(newQvUid.value_or("")); break;
    case 4: getPPUBy3rdUid(); break;
    case 5: bindQvAccountByQvUid(oldQvUid.value_or("")); break;
    case 6: checkUserIndustry(); break;
    case 8:
        IMLoginProxy::shareInstance().userLoginUid3rdUidTypeIndustryIdUserNameLogin3rdProxy(
            curPPU.value_or(""), curUid.value_or(""), normalUid.value_or(""), curLoginType, userIndustryId,
            bindedUserName.value_or(""), shared_from_this());
        break;
    default: break;
    }
}

// Cancels the authorisation before telling the delegate; the other way round, a retry started from
// inside the delegate's call would have its own authorisation cancelled. The delegate is held
// weakly and may be gone.
void IM3rdLoginProxy::login3rdFlowFailedWithErrorCode(const std::string& message, int32_t code) {
    logout3rdAccount();
    if (auto d = delegate.lock()) d->login3rdFailedMessage(code, message);
}

void IM3rdLoginProxy::authorisationFailed() {
    if (auto code = getShareType()) JobReport::jobPUReportWithDictionary("login3rdFlowFailed", fd::Value{{"type", *code}});
    login3rdFlowFailedWithErrorCode("获取授权失败", -1);
}

// Drops the former user's id, name and token first, so a failed attempt cannot leave them for
// later steps. The installed-client test covers types 1 and 2; type 3 goes on without it.
void IM3rdLoginProxy::startAuth3rdPlatform() {
    initShareLoginKit();
    curUid.reset();
    curNickName.reset();
    curToken.reset();
    auto& kit = fd::ShareLoginKit::shared();
    if (curLoginType == 1 && !kit.isClientInstalled(kKitQQ)) {
        login3rdFlowFailedWithErrorCode("未安装QQ，请选择其他方式登陆", -1);
        return;
    }
    if (curLoginType == 2 && !kit.isClientInstalled(kKitWeChat)) {
        login3rdFlowFailedWithErrorCode("未安装微信，请选择其他方式登陆", -1);
        return;
    }
    // An unknown login type passes both client tests and is caught here.
    auto code = getShareType();
    if (!code) {
        login3rdFlowFailedWithErrorCode("获取授权失败", -1);
        return;
    }
    auto self = shared_from_this();
    // The captured pointer keeps this proxy alive until the kit answers.
    kit.getUserInfo(*code, [self](bool success, const fd::ShareLoginUser& user) {
        if (!success) {
            // A network state of 0 gets the no-connection text and skips the event report, so
            // being offline is not recorded as a refused authorisation.
            if (IMUtility::judgeNetWorkState() != 0)
                self->authorisationFailed();
            else
                self->login3rdFlowFailedWithErrorCode(accountbasics::localized("No conn,retry"), -1);
            return;
        }
        self->curUid = user.uid;
        self->curNickName = user.nickname;
        self->curToken = user.token;
        // WeChat needs one more request, since its user id is replaced by the union id before the
        // binding is looked up.
        if (self->curLoginType == 2)
            self->getWeixinUnionId();
        else
            self->login3rdFlowControllerWithObject(1);
    });
}

void IM3rdLoginProxy::getWeixinUnionId() {
    auto self = shared_from_this();
    // Serves the success and the failure callback alike: a failed operation's body is read too,
    // and whichever reply has a non-empty "unionid" lets the login go on.
    auto handle = [self](const fd::Value& reply) {
        auto unionId = fieldText(reply, "unionid");
        if (unionId && !unionId->empty()) {
            // Later steps send curUid as the platform id, so this must happen before step 1.
            self->curUid = unionId;
            self->login3rdFlowControllerWithObject(1);
        } else {
            self->authorisationFailed();
        }
    };
    LoginPassPortProxy().getWeixinUnionId(
        curUid.value_or(""), curToken.value_or(""), handle,
        [handle](const KdHTTPClient::Operation& operation, const HttpError&) {
            handle(LoginPassPortProxy::failedReplyBody(operation));
        });
}

// Chooses between three outcomes once the reply has code 0: a bound user name leads to step 6, no
// name but a local row ends the login, and neither leads to registration in step 2.
void IM3rdLoginProxy::checkBind() {
    auto self = shared_from_this();
    LoginPassPortProxy(true).checkBindAnd3rdType(
        curUid.value_or(""), curLoginType,
        [self](const fd::Value& reply) {
            if (!respCodeIs(reply, 0)) {
                self->login3rdFlowFailedWithErrorCode(accountbasics::localized("error_net_error"), -1);
                return;
            }
            const fd::Value data = reply.contains("respData") ? reply["respData"] : fd::Value();
            auto name = fieldText(data, "username");
            if (data.is_object() && name && !name->empty()) {
                self->bindedUserName = name;
                self->login3rdFlowControllerWithObject(6);
                return;
            }
            // A local row without a bound name on the server is left from a binding since removed.
            // It is deleted before failing, so the next login finds no row and can go on to
            // register.
            auto accounts = platformAccounts();
            if (accounts && accounts->check_userinfoByUid(self->curUid.value_or(""), self->curLoginType)) {
                accounts->delete_userinfoByUid(self->curUid.value_or(""), self->curLoginType);
                self->login3rdFlowFailedWithErrorCode(replacePlaceholder("%@已与Qv账号解除绑定，请重新登录", self->platformName()), -1);
                return;
            }
            self->login3rdFlowControllerWithObject(2);
        },
        [self](const HttpError&) {
            self->login3rdFlowFailedWithErrorCode(accountbasics::localized("error_net_error"), -1);
        });
}

void IM3rdLoginProxy::registerNewQvAccount() {
    auto self = shared_from_this();
    LoginPassPortProxy(true).registerNewQvAccount(
        curUid.value_or(""), curLoginType, curNickName, curToken,
        [self](const fd::Value& reply) {
            if (!respCodeIs(reply, 0) || !reply.contains("respData") || !reply["respData"].is_object()) {
                self->login3rdFlowFailedWithErrorCode(accountbasics::localized("error_net_error"), -1);
                return;
            }
            self->newQvAccount = fieldText(reply["respData"], "username");
            self->newQvUid = fieldText(reply["respData"], "uid");
            // The chain pauses here without a next step. The delegate gets no bound name but a new
            // one, the reverse of what checkUserIndustry passes, and resumes through
            // bindNewAccountUserIndustry.
            if (auto d = self->delegate.lock())
                d->authSuccessWith3rdUidTypeBindUserNameNewUserName(self->curUid.value_or(""), self->curLoginType,
                                                                   std::nullopt, self->newQvAccount);
        },
        [self](const HttpError&) {
            self->login3rdFlowFailedWithErrorCode(accountbasics::localized("error_net_error"), -1);
        });
}

// Serves a newly registered account (step 3) and an existing one (step 5). The uid is captured by
// value because the argument refers to a temporary that is gone before the reply comes.
void IM3rdLoginProxy::bindQvAccountByQvUid(const std::string& uid) {
    auto self = shared_from_this();
    LoginPassPortProxy(true).bindQvAccount(
        uid, curUid.value_or(""), curLoginType, curToken,
        [self, uid](const fd::Value& reply) {
            if (respCodeIs(reply, 0)) {
                // The uid tells which account was bound: with newQvUid "12", a uid of "12" takes
                // the new account's name and another uid takes the name typed by the user.
                self->bindedUserName = uid == self->newQvUid.value_or("") ? self->newQvAccount : self->oldQvAccount;
                self->login3rdFlowControllerWithObject(4);
            } else if (respCodeIs(reply, 1)) {
                // Code 1 means the Qv account already has an account of this platform, code 2 that
                // the platform account already has a Qv account; other codes get the general retry
                // text.
                self->login3rdFlowFailedWithErrorCode(
                    replacePlaceholder("您的Qv账号已绑定过%@账号，请使用其他Qv账号尝试", self->platformName()), -1);
            } else if (respCodeIs(reply, 2)) {
                self->login3rdFlowFailedWithErrorCode(replacePlaceholder("您的%@账号已绑定过Qv账号", self->platformName()), -1);
            } else {
                self->login3rdFlowFailedWithErrorCode("绑定账号失败，请稍后重试", -1);
            }
        },
        [self](const HttpError&) { self->login3rdFlowFailedWithErrorCode("绑定账号失败，请稍后重试", -1); });
}

void IM3rdLoginProxy::getPPUBy3rdUid() {
    auto self = shared_from_this();
    LoginPassPortProxy(true).getPPUReplyAnd3rdType(
        curUid.value_or(""), curLoginType,
        [self](const fd::Value& reply) {
            // Success returns from inside this block. Whatever falls out of it, such as a wrong
            // code or a PPU that is missing or cannot be parsed, ends in the one failure call
            // below.
            if (respCodeIs(reply, 0) && reply.contains("respData") && reply["respData"].is_object()) {
                const fd::Value& data = reply["respData"];
                auto ppu = fieldText(data, "ppu");
                self->curPPU = ppu ? XrUtility::parsePPUString(*ppu) : std::nullopt;
                // Without a "uid" in the reply, normalUid keeps its former value.
                if (data.contains("uid")) self->normalUid = fieldText(data, "uid");
                if (self->curPPU && !self->curPPU->empty()) {
                    self->login3rdFlowControllerWithObject(8);
                    return;
                }
            }
            self->login3rdFlowFailedWithErrorCode("登录失败，请稍后重试", -1);
        },
        [self](const HttpError&) { self->login3rdFlowFailedWithErrorCode("登录失败，请稍后重试", -1); });
}

// A stored row already has the industry, so the user is not asked again. Without one the chain
// pauses at the delegate with the bound name, and chooseIndustry resumes it.
void IM3rdLoginProxy::checkUserIndustry() {
    auto accounts = platformAccounts();
    auto row = accounts ? accounts->check_userinfoByUid(curUid.value_or(""), curLoginType) : nullptr;
    if (row) {
        userIndustryId = row->industryid;
        login3rdFlowControllerWithObject(4);
        return;
    }
    if (auto d = delegate.lock())
        d->authSuccessWith3rdUidTypeBindUserNameNewUserName(curUid.value_or(""), curLoginType, bindedUserName,
                                                           std::nullopt);
}

void IM3rdLoginProxy::bindQvAccountPasswordUserIndustry(const std::string& account, const std::string& password,
                                                         int32_t industryId) {
    userIndustryId = industryId;
    // Kept before the request because bindQvAccountByQvUid later takes it as the bound name.
    oldQvAccount = account;
    auto self = shared_from_this();
    // The password check serves to learn the account's user id; the binding itself follows in step
    // 5 and needs that id non-empty.
    LoginPassPortProxy(true).getPPUFromPassportQvcom(
        account, password, fd::DeviceIdentifier::value(),
        [self](const KdHTTPClient::Operation&, const fd::Value& reply) {
            auto code = PassportForm::codeOf(reply);
            // A reply without a readable code gives an empty optional, which is not equal to 0 and
            // so goes on to the error texts.
            if (code == 0) {
                self->oldQvUid = fieldText(reply, "userId");
                if (self->oldQvUid && !self->oldQvUid->empty())
                    self->login3rdFlowControllerWithObject(5);
                else
                    self->login3rdFlowFailedWithErrorCode(PassportForm::kGenericFailure, -1);
                return;
            }
            // The text is chosen in order: the listed message for the code, the reply's own
            // non-empty "errorMsg", then the generic failure.
            auto listed = code ? PassportForm::listedMessage(*code) : std::nullopt;
            if (!listed) {
                auto errorMsg = fieldText(reply, "errorMsg");
                listed = errorMsg && !errorMsg->empty() ? *errorMsg : std::string(PassportForm::kGenericFailure);
            }
            self->login3rdFlowFailedWithErrorCode(*listed, -1);
        },
        [self](const HttpError&) { self->login3rdFlowFailedWithErrorCode(PassportForm::kGenericFailure, -1); });
}
