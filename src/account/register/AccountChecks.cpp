/*
 * Tests the text as given, without trimming or changing it, and shows at most one hint per call.
 */
#include "account/register/AccountChecks.h"

#include "base/IMUtility.h"
#include "widgets/IMUIUtility.h"

namespace accountchecks {

bool validatePhone(const std::string& phone) {
    // Emptiness is tested first, so an empty field gets its own message.
    const char* hint = phone.empty() ? "手机号码不能为空" : !IMUtility::validateMobile(phone) ? "请输入有效手机号码" : nullptr;
    if (hint) IMUIUtility::showFailedHintCompletionBlock(hint, nullptr);
    return hint == nullptr;
}

bool validateVerCode(const std::string& code) {
    if (code.empty()) IMUIUtility::showFailedHintCompletionBlock("请填写短信中的验证码数字", nullptr);
    return !code.empty();
}

}  // namespace accountchecks
