#include "peers/http/accounts/AccountService.h"

namespace peer {

// The private half of the test key pair whose certificate the app ships (our own, test only).
const char* const AccountService::kPassportPrivateKeyPem =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIICdwIBADANBgkqhkiG9w0BAQEFAASCAmEwggJdAgEAAoGBAOGb9zazqW1mOqMJ\n"
    "iUj3h3fNjVGEwu18C9NsoOhA0z4Djo/8LiRjkqkeOxZGqTkFZgd2czxhqODq0hAv\n"
    "83uFxbeTgPM/xLOMi6lN+zwpaKziA+dJSf3xcNcgvL9EVaiuWAQX5v3STsx7oYih\n"
    "TKVcae3JfbgyNv5REo39PDJkSyKxAgMBAAECgYBnUoRvWuyXG6BzFmT3M9Woukyk\n"
    "LscO+CZ6V1+Bvl6AIiTiMD35kFiUdzHcS9QoNx65ADhaSOeMyj4WB7/crDEVu20T\n"
    "wl5CwGoPaTTVDvuNcZI0wXoMi2yy3eSp9HiMOFzIt2d8ffgJYbkPBwY2RAFiYmml\n"
    "IgiD0Yj6PxKpXzSEAQJBAPu3yt/IvynOn2Q6GPtDZEm9yBZXfisFW09QRjhOJQ+L\n"
    "RHKmshiuk5zYEaxUb0CQISx9kVRAXAnI3LnI/kPUGmECQQDlcnjp8BJ9EfVdFhZn\n"
    "pTQDLw5DLic6Urqfh/BLcwd+T7u0Dm8gZmpth8ygAbO6LPUG71X4CDkCPpbOFBA8\n"
    "hwpRAkEAihoIIEcPOmy2XlLRqekLeLm6sSdHfWru8dDk9bdJ9gE+iHiUdZ4yNncF\n"
    "Gzsn3pA04yfxN/wngubE0tlHRwdzgQJAfbjZtCWNm+ZpMZZWtHf7Jft0ry7s47JM\n"
    "+/j6m/ztkDKUQTbfgTtc+aM9ZjdIiaz0ndYqnvuycR5md4ja1K+R4QJBAJiMrXdF\n"
    "r1XVVDuTMTB3qZw/pxrnmwniw9TpzWJzbPFMvmglbHTgBFE/F8s2w2Q832Gh0ohw\n"
    "7oo2OVoTjqtUJsY=\n"
    "-----END PRIVATE KEY-----\n"
    ;

}  // namespace peer
