#pragma once
#include <string>

// The checks the registration and recovery forms share; each shows its failed hint and
// answers false when the text does not pass.
namespace accountchecks {
// Not empty ("手机号码不能为空"), and 11 digits beginning with 1 ("请输入有效手机号码").
bool validatePhone(const std::string& phone);
// Not empty ("请填写短信中的验证码数字").
bool validateVerCode(const std::string& code);
}  // namespace accountchecks
