#include "tests/support/ScenarioRun.h"

// With no resume downloads left, a resume's contact opens the package page; a package's link opens
// the payment with that package, paid from the balance, and the page shows again.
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
}
