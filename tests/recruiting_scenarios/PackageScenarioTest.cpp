#include "tests/support/ScenarioRun.h"

// With no resume downloads left, a resume's contact opens the package page; a package's link opens
// the payment with that package, paid from the balance, and the page shows again; the package's
// downloads are the account's, so the contact then comes and uses one.
TEST(PackageScenario, ADownloadWithNoneLeftOffersThePackagesAndTheirPayment) {
    const ScenarioRun run = runScenario("tests/resumes/package.scenario", "package");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string page = run.nthDump(0);
    for (const char* shown : {"简历套餐10份 30元", "简历套餐30份 80元"})
        EXPECT_NE(page.find(shown), std::string::npos) << shown << "\n" << page;
    const std::string payment = run.nthDump(1);
    for (const char* shown : {"简历套餐10份", "立即支付", "微信支付", "支付宝支付"})
        EXPECT_NE(payment.find(shown), std::string::npos) << shown << "\n" << payment;
    const std::string offered = run.nthDump(2);
    EXPECT_NE(offered.find("下载该简历将使用1份简历下载数，您还剩10份"), std::string::npos) << offered;
    const std::string contact = run.nthDump(3);
    for (const char* shown : {"JobPhoneNumberControlView", "打电话", "在线交谈"})
        EXPECT_NE(contact.find(shown), std::string::npos) << shown << "\n" << contact;
}

// A package paid by WeChat: cancelled in WeChat's screen, nothing is delivered and the balance
// stays; paid there on a second try, its ten downloads are added once.
TEST(PackageScenario, APackageCancelledInWeChatIsNotDeliveredAndOncePaidIsDeliveredOnce) {
    const ScenarioRun run = runScenario("tests/resumes/package_wechat.scenario", "package-wechat");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // WeChat's screen names what the payment screen does: the amount WeChat takes, the item and
    // the merchant, and the app by one name.
    const std::string weChat = run.nthDump(0);
    const std::string again = run.nthDump(1);
    for (const char* shown : {"\"微信支付\"", "\"¥30.00\"", "\"简历套餐10份\"", "\"Qv支付\"", "\"确认支付\""})
        EXPECT_NE(weChat.find(shown), std::string::npos) << shown << "\n" << weChat;
    for (const std::string& dump : {weChat, again}) EXPECT_EQ(dump.find("Tessel"), std::string::npos) << dump;
    for (const char* shown : {"简历套餐10份", "￥100.00", "立即支付", "\"Qv支付\""})
        EXPECT_NE(again.find(shown), std::string::npos) << shown << "\n" << again;
    expectScreenshots(run, {"package-wechat.png"});
    const std::string offered = run.nthDump(2);
    EXPECT_NE(offered.find("下载该简历将使用1份简历下载数，您还剩10份"), std::string::npos) << offered;
}
