/*
 * Sends the phone check, the two kinds of SMS code request and the picture request for the phone
 * cards. The three POST requests go through post, which folds every outcome into one callback, and
 * a reader then turns the value into a result and a flag. With the flag false the result is either
 * the network text or the whole reply, so a caller must test its type before reading it. The
 * picture request goes its own way because it needs raw bytes rather than JSON.
 */
#include "account/binding/JobMonkeyKingProxy.h"

#include "account/AccountSettings.h"
#include "account/IMRSAEncryptor.h"
#include "base/IMUtility.h"
#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "foundation/PercentEscape.h"

namespace {

int codeOf(const fd::Value& reply, const char* key) {
    return reply.contains(key) ? ValueReading::intValue(reply[key]) : 0;  // missing reads as 0
}

// done is called for a failed request and for a reply that is not JSON too, both times with a
// default value; the readers' is_object test turns these into the network text. done must not be
// empty, as it is called without a test.
void post(const std::string& url, const fd::Value& parameters, std::function<void(const fd::Value&)> done) {
    auto client = IMHTTPClient::initWithURLParameters(url, parameters);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "POST",
        [done](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            done(reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value());
        },
        [done](const KdHTTPClient::Operation&, const HttpError&, const std::any&) { done(fd::Value()); });
}

// The SMS replies: code 0 with data succeeds with the data; another code fails with the reply.
void readSmsReply(const fd::Value& reply, const JobMonkeyKingProxy::ReqBlock& block) {
    if (!reply.is_object()) return block(JobMonkeyKingProxy::kNetworkText, false);
    // The whole reply is handed over so that the caller can read the code and the message in it.
    if (codeOf(reply, "code") != 0) return block(reply, false);
    // A missing code reads as 0, so an empty object gets past the line above and fails here
    // instead.
    if (!reply.contains("data")) return block(JobMonkeyKingProxy::kNetworkText, false);
    block(reply["data"], true);
}

}  // namespace

std::string JobRSAForMonkeyKing::rsaEncryptString(const std::string& text) const {
    return IMRSAEncryptor().rsaEncryptString(text);
}

void JobMonkeyKingProxy::reqCaptchaCheckPhoneDispcityidIsAlteredReqBlock(const std::string& phone,
                                                                         const std::string& dispcityid, bool isAltered,
                                                                         ReqBlock block) {
    // isadd is the reverse of isAltered: a changed number sends 0, a new one 1.
    fd::Value parameters{{"client", "api"}, {"isadd", isAltered ? 0 : 1}, {"phone", phone},
                         {"dispcateid", "9224"}, {"dispcityid", dispcityid}};
    post(AccountSettings::shared().phoneCheckHost() + kCheckPath, parameters, [block](const fd::Value& reply) {
        if (!reply.is_object()) return block(kNetworkText, false);
        if (codeOf(reply, "errorCode") != 0) return block(reply, false);
        // Passing the check brings no data, so only the flag counts.
        block(fd::Value(), true);
    });
}

void JobMonkeyKingProxy::reqCaptchaGetCodeWithPhoneEncryptedKeyReqBlock(const std::string& phone,
                                                                        const std::string& encryptedKey, ReqBlock block) {
    fd::Value parameters{{"str", encryptedKey}, {"tel_number", phone}, {"captcha_url", "kestrow.fabu"},
                         {"userAgent", IMUtility::getIOSVersion()}};
    post(AccountSettings::shared().captchaHost() + kCaptchaPath, parameters,
         [block](const fd::Value& reply) { readSmsReply(reply, block); });
}

void JobMonkeyKingProxy::reqPassportGetCodeWithTelphoneValidcodeVcodekeyReqBolck(
    const std::string& rsaPhone, const std::optional<std::string>& validcode, const std::optional<std::string>& vcodekey,
    ReqBlock block) {
    // The number is sent as it was passed in; this method does not encipher it, so the caller must
    // have done so.
    fd::Value parameters{{"mobile", rsaPhone}, {"source", "kestrow-ios"}, {"rsakeyversion", "1"}, {"codetype", "2"}};
    // The three picture fields go together or not at all: with only one of the two values given,
    // the request is the same as without a picture code.
    if (validcode && vcodekey) {
        parameters["validcode"] = *validcode;
        parameters["vcodekey"] = *vcodekey;
        parameters["validcodetype"] = "100";
    }
    // The slash is added here, unlike for the check and captcha paths above.
    post(AccountSettings::shared().securePassportHost() + "/" + kPassportCodePath, parameters,
         [block](const fd::Value& reply) { readSmsReply(reply, block); });
}

void JobMonkeyKingProxy::reqPassportGetCodeWithTelphoneReqBlock(const std::string& rsaPhone, ReqBlock block) {
    // The first request has no picture code yet, so it sends the four base fields alone.
    reqPassportGetCodeWithTelphoneValidcodeVcodekeyReqBolck(rsaPhone, std::nullopt, std::nullopt, std::move(block));
}

void JobMonkeyKingProxy::reqPassportGetImageCodeWithVcodekeyReqBlock(const std::string& vcodekey, ReqBlock block) {
    // The key goes into the query escaped, so it cannot add parameters of its own.
    const std::string url = AccountSettings::shared().securePassportHost() + "/" + kPassportPicturePath +
                            "?source=kestrow-ios&vcodekey=" + fd::PercentEscape::encode(vcodekey, fd::PercentEscape::AllowedSet::alphanumericsPlus("-._~")) + "&validcodetype=100";
    // The query is already complete in the URL, hence the empty parameters; kData asks for the
    // body as bytes.
    auto client = IMHTTPClient::initWithURLParametersDataType(url, fd::Value::object(), KdHTTPClient::kData);
    client->setUrlRequest(URLRequest(url));
    client->imSetCompletionBlockWithSuccessFailure(
        [block](const KdHTTPClient::Operation&, const IMHTTPReply& reply) {
            // True means only that the bytes arrived. Whether they form a picture is for the
            // receiver to find out.
            block(fd::Value::binary(std::vector<uint8_t>(reply.data.begin(), reply.data.end())), true);
        },
        [block](const KdHTTPClient::Operation&, const HttpError&) { block(kNetworkText, false); });
}
