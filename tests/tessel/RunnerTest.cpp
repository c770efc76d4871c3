/*
 * Tests the tessel start from parsing to shutdown: settings are read, checked, saved and stripped
 * of secrets, the command line is parsed, signals end the run loop, and values from a settings
 * file turn up in the app's shared objects. The runner cases call tessel::Runner::run inside this
 * process, so something queued beforehand, a posted SIGTERM or a scenario with "stop", has to end
 * its loop. The shared objects outlive a case, which is why cases that change a password, a limit
 * or an id put the default back. The local peer cases open real HTTP, HTTPS and messaging servers
 * on loopback, chiefly on port 0 so that neighbouring runs do not collide.
 */
#include "tests/foundation_core/LoopFixture.h"

#include "apps/tessel/LocalPeers.h"
#include "apps/tessel/Options.h"
#include "apps/tessel/Runner.h"
#include "apps/tessel/Settings.h"
#include "apps/tessel/SignalWatch.h"

#include "net/HttpTransport.h"
#include "net/ServiceHosts.h"
#include "connection/server/IMConnectProxy.h"
#include "publishing/templates/JobPublishTemplateVersion.h"
#include "hub/net/JobRequestKey.h"
#include "account/AccountSettings.h"
#include "account/IM3rdLoginProxy.h"
#include "account/IMRSAEncryptor.h"
#include "account/PassportForm.h"
#include "net/keys/OvCryptor.h"
#include "foundation/AppFolders.h"
#include "foundation/Log.h"
#include "foundation/Value.h"
#include "peers/http/server/LocalServerSettings.h"
#include "services/AlipayKit.h"
#include "services/LocationServiceSimulator.h"
#include "services/ShareKit.h"
#include "services/ShareLoginKit.h"
#include "services/WeChatKit.h"
#include "shell/IMAppDelegate.h"
#include "shell/state/ServiceAddresses.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Application.h"
#include "widgets/share/IMShareKitView.h"

#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A directory private to one case. It is removed when the object leaves scope, which also covers a
// failed ASSERT, since that returns from the test body. Keep it as a local and do not copy it:
// each copy would remove the same path.
struct TempDir {
    fs::path path;
    TempDir()
    {
        // mkdtemp overwrites the six X's in place and returns the same buffer, so the pattern has
        // to be a writable string that lives until path has taken its copy.
        std::string pattern = (fs::temp_directory_path() / "tessel-runner-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        // The error_code form reports a failure instead of throwing. A destructor is noexcept, so
        // a filesystem_error leaving it would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Settings whose servers are local: the product host on `product`, the web API, passport and map
// on `api` (as localhost), the pay centre and the secure passport on `secure`, the pay centre's
// pages under the web API's port, the messaging fallback on `messaging`; the upload host is remote.
std::string localPeerSettings(int product, int api, int secure, int messaging)
{
    const auto at = [](const char* base, int port) { return std::string(base) + std::to_string(port); };
    return "{\"product_host\": \"" + at("http://127.0.0.1:", product) + "\", \"web_api\": \"" +
           at("http://localhost:", api) + "\", \"passport\": \"" + at("http://localhost:", api) +
           "\", \"picture_upload\": \"https://upload.example.test\", \"map\": \"" + at("http://127.0.0.1:", api) +
           "\", \"pay_centre\": \"" + at("https://127.0.0.1:", secure) + "\", \"pay_centre_http\": \"" +
           at("http://127.0.0.1:", api) + "/pay\", \"passport_secure\": \"" + at("https://127.0.0.1:", secure) +
           "\", \"messaging_fallback\": \"" + at("127.0.0.1:", messaging) + "\"}";
}

// The server list a local HTTP peer serves on the port, or "" when it does not answer.
std::string serverListAt(int port)
{
    // The result is false when the connection fails, so it is tested before the status is read.
    // The empty text then makes a caller's find miss, which shows up as an ordinary test failure.
    auto reply = httplib::Client("127.0.0.1", port).Get("/server/server_new.xml");
    return reply && reply->status == 200 ? reply->body : std::string();
}

// A start without a settings file must talk only to this machine, so each of the six server keys
// is checked for a loopback default. The pay centre is the one among them that needs https.
TEST(RunnerSettingsTest, DefaultsPointAtLocalPeers)
{
    tessel::Settings settings;
    EXPECT_EQ(tessel::Settings::serverKeys().size(), 6u);
    for (const auto& key : tessel::Settings::serverKeys()) {
        const char* scheme = key == "pay_centre" ? "https://127.0.0.1:" : "http://127.0.0.1:";
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_TRUE(settings.address(key).rfind(scheme, 0) == 0) << key;
    }
    EXPECT_EQ(settings.address("product_host"), "http://127.0.0.1:18080");
    EXPECT_EQ(settings.address("pay_centre"), "https://127.0.0.1:18085");
    EXPECT_EQ(settings.address("pay_centre_http"), "http://127.0.0.1:18081");
    // An unknown key yields an empty address instead of an error, so a mistyped key in a caller
    // does not show itself.
    EXPECT_EQ(settings.address("nonsense"), "");
}

TEST(RunnerSettingsTest, ReadsOverridesAndRejectsBadInput)
{
    // A row checks a single address, so the same JSON may appear twice with different keys: once
    // for the value it sets and once for a value it must leave alone. Refused rows leave the key
    // empty because there are no settings to ask.
    struct Case {
        const char* json;
        bool ok;
        const char* key;
        const char* expected;  // address when ok, a piece of the error otherwise
    };
    // The refused rows sit close to what is accepted. The 48-character pay centre key ends in a
    // space, so its length is right and its content is not; "1234567a" has eight characters but
    // one is no digit. Port 65535 is taken and 70000 is not. A WeChat id with capital FF fails
    // where the same id in small letters passes, and giving that id under "social_platforms" is
    // refused with a message that points to "wechat_app_id", so the id has one place only.
    const Case cases[] = {
        {R"({"web_api":"https://api.example.test/v2"})", true, "web_api", "https://api.example.test/v2"},
        {R"({"web_api":"https://api.example.test/v2"})", true, "passport", "http://127.0.0.1:18082"},
        {R"({})", true, "map", "http://127.0.0.1:18084"},
        {R"({})", true, "passport_secure", "https://127.0.0.1:18443"},
        {R"({})", true, "phone_check_api", "http://127.0.0.1:18081"},
        {R"({"web_api":"https://api.example.test/v2"})", true, "captcha_api", "https://api.example.test/v2"},
        {R"({"web_api":"https://a.example.test", "phone_check_api":"http://p.example.test"})", true, "phone_check_api", "http://p.example.test"},
        {R"({"passport_secure": "http://127.0.0.1:18443"})", false, "", "\"passport_secure\" must be an https://"},
        {R"({"messaging":"127.0.0.1:18090"})", true, "web_api", "http://127.0.0.1:18081"},
        {R"([1,2])", false, "", "JSON object"},
        {R"({"web_api": )", false, "", "not valid JSON"},
        {R"({"passport": 5})", false, "", "\"passport\" must be a string"},
        {R"({"pay_centre": "ftp://pay.example.test"})", false, "", "\"pay_centre\" must be an https://"},
        {R"({"pay_centre": "http://127.0.0.1:18085"})", false, "", "\"pay_centre\" must be an https://"},
        {R"({"pay_centre": "https://pay.example.test:8443"})", true, "pay_centre_http", "http://pay.example.test"},
        {R"({"pay_centre": "https://localhost:9"})", true, "pay_centre_http", "http://127.0.0.1:18081"},
        {R"({"pay_centre_http": "http://pages.example.test:81"})", true, "pay_centre_http", "http://pages.example.test:81"},
        {R"({"pay_centre_http": "https://pages.example.test"})", false, "", "\"pay_centre_http\" must be an http://"},
        {R"({"pay_centre_key": "short"})", false, "", "\"pay_centre_key\" must be a text of 48"},
        {R"({"pay_centre_key": "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJK "})", false, "", "\"pay_centre_key\""},
        {R"({"pay_centre_iv": "1234567a"})", false, "", "\"pay_centre_iv\" must be a text of 8 digits"},
        {R"({"pay_centre_iv": 12345678})", false, "", "\"pay_centre_iv\" must be a text of 8 digits"},
        {R"({"pay_centre": "https://"})", false, "", "http:// or https://"},
        {R"({"pay_centre": "https://:443/x"})", false, "", "http:// or https://"},
        {R"({"pay_centre": "https://pay example"})", false, "", "http:// or https://"},
        {R"({"messaging_fallback": "10.0.0.1:443"})", true, "web_api", "http://127.0.0.1:18081"},
        {R"({"messaging_fallback": "10.0.0.1"})", false, "", "host:port"},
        {R"({"messaging_fallback": "10.0.0.1:70000"})", false, "", "host:port"},
        {R"({"messaging_fallback": "a b:443"})", false, "", "host:port"},
        {R"({"messaging_fallback": 443})", false, "", "host:port"},
        {R"({"max_reply_bytes": 0})", false, "", "\"max_reply_bytes\" must be a whole number"},
        {R"({"max_reply_bytes": -5})", false, "", "\"max_reply_bytes\" must be a whole number"},
        {R"({"max_reply_bytes": 1.5})", false, "", "\"max_reply_bytes\" must be a whole number"},
        {R"({"max_reply_bytes": "1"})", false, "", "\"max_reply_bytes\" must be a whole number"},
        {R"({"max_reply_bytes": 1024})", true, "web_api", "http://127.0.0.1:18081"},
        {R"({"vcode_suffix": "Ab12", "wechat_api": "http://127.0.0.1:9"})", true, "web_api", "http://127.0.0.1:18081"},
        {R"({"vcode_suffix": 5})", false, "", "\"vcode_suffix\" must be a text"},
        {R"({"ticket_word": ""})", false, "", "\"ticket_word\" must be a text"},
        {R"({"private_key_password": "a b"})", false, "", "\"private_key_password\" must be a text"},
        {R"({"wechat_api": "ftp://api.example.test"})", false, "", "\"wechat_api\" must be an http://"},
        {R"({"risk_alert_domains": "ostrel.com"})", false, "", "list of host names"},
        {R"({"risk_alert_domains": ["ostrel.com", 5]})", false, "", "list of host names"},
        {R"({"passport_secure": "https://127.0.0.1:99999"})", false, "", "\"passport_secure\" must be an http:// or https:// address with a host (and a port of 0 to 65535"},
        {R"({"phone_check_api": "http://127.0.0.1:99999"})", false, "", "\"phone_check_api\" must be an http://"},
        {R"({"captcha_api": "http://127.0.0.1:-1"})", false, "", "\"captcha_api\" must be an http://"},
        {R"({"wechat_api": "https://api.example.test:70000"})", false, "", "\"wechat_api\" must be an http://"},
        {R"({"wechat_api": "https://api.example.test:65535/sns"})", true, "web_api", "http://127.0.0.1:18081"},
        {R"({"risk_alert_domains": ["http://a.example.com/x"]})", false, "", "list of host names"},
        {R"({"risk_alert_domains": ["a.example.com:443"]})", false, "", "list of host names"},
        {R"({"social_platforms": [1]})", false, "", "\"social_platforms\" must be an object"},
        {R"({"social_platforms": {"qq": "x"}})", false, "", "\"social_platforms\" entry \"qq\" must be an object"},
        {R"({"social_platforms": {"weibo": {"appKey": 3918402756}}})", false, "", "entry \"weibo\" must be an object of texts"},
        {R"({"social_platforms": {"qzone": null}})", false, "", "entry \"qzone\" must be an object"},
        {R"({"social_platforms": {"appKey": {"a": "b"}}})", false, "", "entry \"appKey\" must be a text"},
        {R"({"social_platforms": {"wexin": {}}})", false, "", "entry \"wexin\" is unknown"},
        {R"({"social_platforms": {"wechat": {"appId": "wx00112233445566ff"}}})", false, "", "\"wechat_app_id\""},
        {R"({"social_platforms": {"appKey": "k1", "qq": {"appId": "1"}, "wechat": {"appSecret": "s"}}})", true, "web_api", "http://127.0.0.1:18081"},
        {R"({"wechat_app_id": "wx00112233445566ff"})", true, "web_api", "http://127.0.0.1:18081"},
        {R"({"wechat_app_id": "wx00112233445566FF"})", false, "", "\"wechat_app_id\" must be"},
        {R"({"wechat_app_id": "wx0011"})", false, "", "\"wechat_app_id\" must be"},
        {R"({"wechat_app_id": 5})", false, "", "\"wechat_app_id\" must be"},
    };
    for (const auto& c : cases) {
        // The rows differ mainly in their JSON, so it is attached to whatever fails below.
        SCOPED_TRACE(c.json);
        std::string error;
        auto settings = tessel::Settings::fromJson(c.json, error);
        // This has to be an ASSERT because the accepted branch dereferences the settings. It also
        // leaves the test at the first mismatch, so the rows after a failing one are not run.
        ASSERT_EQ(settings.has_value(), c.ok) << error;
        if (c.ok)
            EXPECT_EQ(settings->address(c.key), c.expected);
        else
            EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(RunnerSettingsTest, CirclePictureServersEndInASlashAndDefaultToTheWebApi)
{
    std::string error;
    auto settings = tessel::Settings::fromJson(R"({"web_api":"http://127.0.0.1:7","circle_full":"https://cdn.example.test/p/"})", error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->circleBase(tessel::Settings::kCircleThumb), "http://127.0.0.1:7/");
    EXPECT_EQ(settings->circleBase(tessel::Settings::kCircleFull), "https://cdn.example.test/p/");
    // The three rows fail for different reasons, a missing slash, a wrong scheme and a number, yet
    // the message must state the slash rule for each of them.
    for (const char* bad : {R"({"circle_thumb":"https://cdn.example.test"})", R"({"circle_picture":"ftp://cdn.example.test/"})",
                            R"({"circle_full":5})"}) {
        EXPECT_FALSE(tessel::Settings::fromJson(bad, error)) << bad;
        EXPECT_NE(error.find("ending in \"/\""), std::string::npos) << error;
    }
}

// Both halves concern input that could crash or hang the start before a message is printed: JSON
// deep enough to overflow a recursive parser, and paths whose reading would block or not end.
TEST(RunnerSettingsTest, DeepNestingAndFilesThatAreNotRegularAreRefused)
{
    std::string error;
    const int limit = tessel::Settings::kMaxNesting;
    // The surrounding object is a level of its own. With depth at limit - 1 the text therefore has
    // exactly kMaxNesting levels and is accepted, and with depth at limit it has one too many.
    auto nested = [](int depth) {
        return "{\"extra\": " + std::string(size_t(depth), '[') + std::string(size_t(depth), ']') + "}";
    };
    EXPECT_TRUE(tessel::Settings::fromJson(nested(limit - 1), error)) << error;
    EXPECT_FALSE(tessel::Settings::fromJson(nested(limit), error));
    EXPECT_NE(error.find("nested"), std::string::npos) << error;
    EXPECT_FALSE(tessel::Settings::fromJson(nested(1'000'000), error));  // would exhaust the stack
    // The escaped quote near the end matters: a scan that took it for the end of the text would
    // count the "[{" after it as real nesting.
    EXPECT_TRUE(tessel::Settings::fromJson(R"({"extra": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"[{"})",
                                          error)) << error;  // brackets inside texts do not count

    TempDir dir;
    const std::string fifo = (dir.path / "fifo.json").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading waits for a writer, and there is none here; /dev/zero has no end.
    // The kind of file therefore has to be found out before any reading, and a regression shows as
    // a hanging test rather than a failed line.
    for (const std::string& path : {fifo, dir.path.string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(tessel::Settings::load(path, error));  // returns at once, never blocks or reads for ever
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
}

// Secrets live in the settings file like other entries, so two things protect them:
// withoutSecrets() leaves them out of the form meant for showing, and save() gives the file
// permissions for its owner alone.
TEST(RunnerSettingsTest, KeyPasswordIsASettingKeptOwnerOnly)
{
    EXPECT_EQ(tessel::Settings().privateKeyPassword(), "71owl");
    std::string error;
    EXPECT_FALSE(tessel::Settings::fromJson(R"({"private_key_password": 7})", error));
    EXPECT_NE(error.find("\"private_key_password\" must be a"), std::string::npos) << error;
    auto settings = tessel::Settings::fromJson(R"({"private_key_password": "s3cret-pass"})", error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->privateKeyPassword(), "s3cret-pass");
    // The search covers the whole JSON text rather than one key, so the password is also found if
    // it slips out under another name.
    EXPECT_EQ(fd::toJson(settings->withoutSecrets()).find("s3cret-pass"), std::string::npos);

    // The pay centre's cipher values are secrets too.
    auto pay = tessel::Settings::fromJson(
        R"({"pay_centre_key": "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKL", "pay_centre_iv": "87654321"})", error);
    ASSERT_TRUE(pay) << error;
    EXPECT_EQ(pay->payCentreKey(), "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKL");
    EXPECT_EQ(pay->payCentreIv(), "87654321");
    const std::string shown = fd::toJson(pay->withoutSecrets());
    // Only the first sixteen characters of the key are looked for, so a shortened display of it
    // fails the test too.
    EXPECT_EQ(shown.find("0123456789abcdef"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("87654321"), std::string::npos) << shown;
    // The built-in key counts as a secret as well: settings nobody has touched must not show it
    // either.
    EXPECT_EQ(fd::toJson(tessel::Settings().withoutSecrets()).find(tessel::Settings().payCentreKey()), std::string::npos);

    TempDir dir;
    const std::string path = (dir.path / "tessel.json").string();
    ASSERT_TRUE(settings->save(path, error)) << error;
    // The equality is exact after masking with all, so one extra bit for the group, for others or
    // for execution fails it. What is required is mode 0600.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// The round trip has to keep entries that the parser does not check. "messaging" is such a one:
// the table of overrides accepts it as a text, here it is an object, and its port must still be 9
// after saving and loading.
TEST(RunnerSettingsTest, SaveAndLoadKeepEveryEntry)
{
    TempDir dir;
    const std::string path = (dir.path / "tessel.json").string();
    std::string error;
    auto settings = tessel::Settings::fromJson(R"({"web_api":"https://a.example.test","messaging":{"port":9}})", error);
    ASSERT_TRUE(settings);
    ASSERT_TRUE(settings->save(path, error)) << error;
    auto loaded = tessel::Settings::load(path, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->toValue(), settings->toValue());
    EXPECT_EQ(loaded->toValue()["messaging"]["port"], 9);
    // Counting works because the directory belongs to this case alone: a count of 1 is the
    // settings file itself, and whatever save() might leave beside it would raise the number.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);  // no temp left

    EXPECT_FALSE(tessel::Settings::load((dir.path / "missing.json").string(), error));
    EXPECT_NE(error.find("missing.json"), std::string::npos);
    // save() does not create parent folders. Neither "no" nor "no/such" exists, so it must report
    // failure.
    EXPECT_FALSE(settings->save((dir.path / "no" / "such" / "dir.json").string(), error));
}

// Both spellings of a value are covered, "--home x" and "--home=x". Options match by their whole
// name, so "--homer" is unknown rather than a longer "--home", and "--home=" with nothing behind
// it is refused just like "--home" at the end of the line.
TEST(RunnerOptionsTest, ParsesTheCommandLine)
{
    // The fields after ok are compared only for accepted rows. The row for --no-local-peers proves
    // no more than that the option is accepted, since the struct has no field for it.
    struct Case {
        std::vector<const char*> args;
        bool ok;
        std::string home, config;
        bool log, help;
    };
    const std::vector<Case> cases = {
        {{}, true, "", "", false, false},
        {{"--home", "/tmp/h", "--config", "c.json", "--log"}, true, "/tmp/h", "c.json", true, false},
        {{"--home=/tmp/h", "--config=c.json"}, true, "/tmp/h", "c.json", false, false},
        {{"--help"}, true, "", "", false, true},
        {{"--no-local-peers"}, true, "", "", false, false},
        {{"--home"}, false, "", "", false, false},
        {{"--home="}, false, "", "", false, false},
        {{"--homer", "x"}, false, "", "", false, false},
        {{"extra"}, false, "", "", false, false},
    };
    for (const auto& c : cases) {
        // The rows hold only what a user types. The parser expects a C argument vector, so the
        // program name has to be put in front, or the first option would be taken for it.
        std::vector<const char*> argv = {"tessel"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string error;
        auto options = tessel::Options::parse(int(argv.size()), argv.data(), error);
        // The first row has no arguments, hence the check before args[0] is used in the message.
        ASSERT_EQ(options.has_value(), c.ok) << (c.args.empty() ? "" : c.args[0]);
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options->home, c.home);
        EXPECT_EQ(options->config, c.config);
        EXPECT_EQ(options->log, c.log);
        EXPECT_EQ(options->help, c.help);
    }
    const std::string usage = tessel::Options::usage();
    for (const char* option : {"--home", "--config", "--no-local-peers", "--log", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// Adds nothing to the shared fixture; it only gives the signal cases a suite name of their own.
class SignalWatchTest : public LoopFixture {};

TEST_F(SignalWatchTest, SignalStopsTheRunningLoop)
{
    // Thread-directed, so only this (main) thread must block it.
    ASSERT_TRUE(tessel::SignalWatch::blockSignals({SIGUSR2}));
    std::vector<int> seen;
    auto& loop = fd::RunLoop::main();
    // The order is block, watch, raise. Once blocked, the signal stays pending until the watch
    // picks it up; unblocked, SIGUSR2's default action would end the test program.
    tessel::SignalWatch watch({SIGUSR2}, [&](int signal) {
        seen.push_back(signal);
        loop.stop();
    });
    ASSERT_TRUE(watch.isValid());
    // Raising from a posted task makes the signal arrive while the loop is already running. The
    // handler's stop() is the only thing here that ends run(), so a watch that fails to deliver
    // makes this case hang.
    loop.post([] { raise(SIGUSR2); });
    loop.run();
    EXPECT_EQ(seen, std::vector<int>{SIGUSR2});
}

// A scenario types with the loop held: it reads a waiting signal without taking it from the loop.
TEST_F(SignalWatchTest, TellsOfASignalTheLoopHasNotDelivered)
{
    ASSERT_TRUE(tessel::SignalWatch::blockSignals({SIGUSR2}));
    int seen = 0;
    auto& loop = fd::RunLoop::main();
    tessel::SignalWatch watch({SIGUSR2}, [&](int) {
        ++seen;
        loop.stop();
    });
    ASSERT_TRUE(watch.isValid());
    EXPECT_FALSE(watch.waiting());
    // Nothing runs the loop yet, so the blocked signal stays pending. That is the state waiting()
    // has to report without calling the handler, which the zero count two checks later confirms.
    raise(SIGUSR2);
    EXPECT_TRUE(watch.waiting());
    EXPECT_TRUE(watch.waiting()) << "reading whether one waits leaves it waiting";
    EXPECT_EQ(seen, 0);
    // The loop now takes the pending signal, calls the handler once and is stopped by it. With the
    // signal consumed, waiting() has to turn false again.
    loop.run();
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(watch.waiting());
}

// Runs the runner in the test process with its two output streams captured, so a case can check
// the exit code, the printed text and the state left in the app's shared objects.
class RunnerTest : public LoopFixture {
protected:
    void TearDown() override
    {
        // The test body's TempDir is already gone at this point, so the shared folders would still
        // name a deleted home. It is cleared before the base fixture takes down its own part.
        fd::AppFolders::shared().setHome("");
        LoopFixture::TearDown();
    }

    // Takes the arguments without the program name, by value because that name is inserted in
    // front. The streams are emptied first, so after several runs in one case they hold the text
    // of the last one only. The pointers must stay valid for the whole call, which is why callers
    // keep their paths in named strings instead of calling c_str() on temporaries.
    int run(std::vector<const char*> args)
    {
        args.insert(args.begin(), "tessel");
        out.str("");
        err.str("");
        return tessel::Runner::run(int(args.size()), args.data(), out, err);
    }

    // The usage text goes to out; refusals and progress such as "stopped" go to err.
    std::ostringstream out, err;
};

TEST_F(RunnerTest, MakesTheHomeWritesDefaultSettingsAndStopsOnSigterm)
{
    TempDir dir;
    const std::string home = (dir.path / "home").string();
    // Posting only queues the raise. Raised directly here, before the runner is ready to take it,
    // SIGTERM could end the test program instead of the runner's loop.
    fd::RunLoop::main().post([] { raise(SIGTERM); });  // delivered once the runner's loop runs
    EXPECT_EQ(run({"--home", home.c_str(), "--no-local-peers"}), 0) << err.str();
    for (const char* folder : {"Documents", "Library/Caches", "Library/Application Support", "Library/Preferences", "tmp"})
        EXPECT_TRUE(fs::is_directory(fs::path(home) / folder)) << folder;
    std::string error;
    // Without --config the settings file is tessel.json inside the home, and a first start creates
    // it. Comparing the whole value with a default-constructed Settings shows that nothing was
    // dropped or added on the way to the disk.
    auto written = tessel::Settings::load((fs::path(home) / "tessel.json").string(), error);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(written->toValue(), tessel::Settings().toValue());
    EXPECT_NE(err.str().find("stopped"), std::string::npos);
}

// Servers on port 0: the local peers take free ports, which the app uses and the runner prints;
// the settings file keeps its 0.
TEST_F(RunnerTest, FreePortsReachTheAppAndAreToldButNotWritten)
{
    TempDir dir;
    const std::string config = (dir.path / "tessel.json").string();
    const std::string text = peer::localServerSettings();
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // runner reads a complete file.
    std::ofstream(config) << text;
    const std::string home = (dir.path / "home").string();
    std::vector<const char*> args = {"tessel", "--home", home.c_str(), "--config", config.c_str()};
    std::string webApi, productHost, serverList;
    fd::RunLoop::main().post([] { raise(SIGTERM); });
    // The fixture's run() has no place for the extra argument, so the runner is called directly.
    // The callback is only lent the peers, hence it copies out texts and asks for the server list
    // while they still answer. That request blocks the calling thread, which works because the
    // peers serve without needing the test's loop.
    const int code = tessel::Runner::run(int(args.size()), args.data(), out, err, [&](const tessel::LocalPeers& peers) {
        webApi = ServiceHosts::shared().webApiHost();
        productHost = peers.settings().address("product_host");
        serverList = serverListAt(tessel::LocalPeers::localPort(peers.settings().address("product_host")));
    });
    ASSERT_EQ(code, 0) << err.str();

    const int port = tessel::LocalPeers::localPort(webApi);
    // localPort() gives 0 for an address without a usable local http port, so a positive number
    // shows that the 0 in the file was replaced before the app received the address.
    ASSERT_GT(port, 0) << webApi;
    EXPECT_EQ(IMConnectProxy::serverListHost(), productHost);
    // Each key on a peer of its own: the web API's among them.
    const std::string said = err.str();
    const auto told = said.find("tessel: local peers on http://127.0.0.1:");
    ASSERT_NE(told, std::string::npos) << said;
    // Cuts out just the line that announces the peers, so the checks that follow cannot match an
    // address printed elsewhere in the output.
    const std::string toldLine = said.substr(told, said.find('\n', told) - told);
    // The comma belongs to the search: without it port 4000 would also be found inside 40001.
    EXPECT_NE(toldLine.find("http://127.0.0.1:" + std::to_string(port) + ","), std::string::npos) << toldLine;
    EXPECT_NE(toldLine.find(", https://127.0.0.1:"), std::string::npos) << toldLine;
    const auto messaging = said.find(", messaging 127.0.0.1:", told);
    ASSERT_NE(messaging, std::string::npos) << said;
    const std::string messagingPort = said.substr(messaging + 22, said.find('\n', messaging) - messaging - 22);
    // The list the app downloads must name the port the messaging peer really got. The surrounding
    // tags make the match exact.
    EXPECT_NE(serverList.find("<port>" + messagingPort + "</port>"), std::string::npos) << serverList;
    std::ifstream in(config);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), text);
}

// The key holders take the password, and the HTTP transport its reply limit, from the settings file.
TEST_F(RunnerTest, KeyPasswordAndReplyLimitComeFromTheSettings)
{
    TempDir dir;
    const std::string config = (dir.path / "tessel.json").string();
    std::ofstream(config) << R"({"private_key_password": "from-the-file"})";
    const std::string home = (dir.path / "home").string();
    fd::RunLoop::main().post([] { raise(SIGTERM); });
    EXPECT_EQ(run({"--home", home.c_str(), "--config", config.c_str(), "--no-local-peers"}), 0) << err.str();
    EXPECT_EQ(OvCryptor::privateKeyPassword(), "from-the-file");
    // The password is held statically and outlives this case, so the default is put back before
    // anything else runs.
    OvCryptor::setPrivateKeyPassword(OvCryptor::kDefaultPrivateKeyPassword);
    // This file gave no limit, so the transport has to stand at its default; that makes the 4096
    // after the second run meaningful.
    EXPECT_EQ(HttpTransport::shared().maxReplyBytes(), HttpTransport::kDefaultMaxReplyBytes);

    std::ofstream(config) << R"({"max_reply_bytes": 4096})";
    // Each run uses up one posted SIGTERM. Without a second one the next run would have nothing to
    // end its loop.
    fd::RunLoop::main().post([] { raise(SIGTERM); });
    EXPECT_EQ(run({"--home", home.c_str(), "--config", config.c_str(), "--no-local-peers"}), 0) << err.str();
    EXPECT_EQ(HttpTransport::shared().maxReplyBytes(), 4096u);
    // Left at 4096 bytes, the limit would apply to the replies of later cases that use the same
    // shared transport.
    HttpTransport::shared().setMaxReplyBytes(HttpTransport::kDefaultMaxReplyBytes);
}

// Without HOME, TESSEL_HOME or --home there is no home: no shared folder under /tmp.
TEST_F(RunnerTest, NoHomeIsAClearFailure)
{
    // Takes a variable out of the environment for the length of the case and puts it back on the
    // way out. The optional keeps "not set" apart from "set to nothing", so a variable that was
    // missing before is still missing afterwards.
    struct SavedEnv {
        std::string name;
        std::optional<std::string> value;
        explicit SavedEnv(const char* n) : name(n)
        {
            // The value is copied before unsetenv, because the pointer from getenv belongs to the
            // environment and must not be relied on once that changes.
            if (const char* v = std::getenv(n))
                value = v;
            unsetenv(n);
        }
        ~SavedEnv()
        {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
        }
    } home("HOME"), tesselHome("TESSEL_HOME");
    // An earlier run may have given the shared folders a home. It is cleared so that only the
    // environment could supply one, and both variables are gone by now.
    fd::AppFolders::shared().setHome("");
    EXPECT_EQ(fd::AppFolders::shared().home(), "");
    EXPECT_EQ(fd::AppFolders::shared().documents(), "");
    fd::RunLoop::main().post([] { raise(SIGTERM); });  // an old runner would run, and stop here
    EXPECT_EQ(run({"--no-local-peers"}), 2);
    EXPECT_NE(err.str().find("no home folder"), std::string::npos) << err.str();
    // A refused run returns before its loop starts, so the posted raise is still queued. Dropping
    // it keeps a later case's loop from receiving a SIGTERM it did not ask for.
    fd::RunLoop::main().resetForTesting();
}

// No SIGTERM is posted in this case, because each of the runs must return before the loop. A
// refusal that stops working therefore shows as a hang. Asking for help is a success with code 0;
// the bad option and the bad files give 2.
TEST_F(RunnerTest, RefusesBadOptionsAndBadSettings)
{
    TempDir dir;
    const std::string bad = (dir.path / "bad.json").string();
    std::ofstream(bad) << R"({"web_api": "nowhere"})";
    const std::string home = (dir.path / "home").string();

    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(out.str().find("--config"), std::string::npos);
    EXPECT_EQ(run({"--frobnicate"}), 2);
    EXPECT_NE(err.str().find("unknown option --frobnicate"), std::string::npos);
    EXPECT_EQ(run({"--home", home.c_str(), "--config", bad.c_str()}), 2);
    EXPECT_NE(err.str().find("web_api"), std::string::npos);
    // Every social platform entry is checked at start, not when the login screen reads it.
    std::ofstream(bad) << R"({"social_platforms": {"qq": "x"}})";
    EXPECT_EQ(run({"--home", home.c_str(), "--config", bad.c_str(), "--no-local-peers"}), 2);
    EXPECT_NE(err.str().find("\"qq\""), std::string::npos) << err.str();
    const std::string missing = (dir.path / "missing.json").string();
    EXPECT_EQ(run({"--home", home.c_str(), "--config", missing.c_str()}), 2);  // an explicit file must exist
    // A file named by --config is not created when it is missing, unlike the home's own
    // tessel.json, which a first start writes.
    EXPECT_FALSE(fs::exists(missing));
}

// Every key is checked as the start reads it: a value of the wrong kind or out of its range stops
// the start with a message naming the key and what it needs, and nothing is written in the home
// (neither its folders nor a settings file of its own).
TEST_F(RunnerTest, ABadValueOfAnyKeyStopsTheStartBeforeTheHomeIsWritten)
{
    // These texts are shared by several rows and need the key in quotes at their front, because
    // the runner's output is checked for the config path followed directly by the message.
    const std::string address = "must be an http:// or https:// address";
    const std::string hostName = "\"app_store\" must be a host name";
    const std::string digits = "\"app_store_id\" must be a text of 1 to 20 digits";
    const std::string apart = "\"local_peers_apart\" must be true or false";
    const std::string sends = "\"messaging_answered_sends\" must be a whole number from 0 to 1000000";
    const std::string slow = "\"slow_replies\" must be an object of paths starting with \"/\", each giving seconds";
    // Limits are tried from just outside. An app_store_id of 21 digits is one too long and 1000001
    // answered sends is one too many. Delays of 0 and 61 seconds are refused, while 0.5 and 60 are
    // taken at the end of the test. A colon with no port behind it fails like a port out of range,
    // and a bracketed IPv6 host gets the same port check.
    const struct {
        const char* json;
        std::string message;
    } cases[] = {
        {R"({"business_web": 12345})", "\"business_web\" must be a string"},
        {R"({"business_web": "nowhere"})", "\"business_web\" " + address},
        {R"({"feature_pages": ["http://pages.example.test"]})", "\"feature_pages\" must be a string"},
        {R"({"top_rules": "ftp://rules.example.test"})", "\"top_rules\" " + address},
        {R"({"app_store": 5})", hostName},
        {R"({"app_store": "https://apps.example.test"})", hostName},
        {R"({"app_store_id": 1000000000})", digits},
        {R"({"app_store_id": "id42"})", digits},
        {R"({"app_store_id": "123456789012345678901"})", digits},
        {R"({"local_peers_apart": "yes"})", apart},
        {R"({"local_peers_apart": 1})", apart},
        {R"({"messaging_answered_sends": -1})", sends},
        {R"({"messaging_answered_sends": "2"})", sends},
        {R"({"messaging_answered_sends": 2.5})", sends},
        {R"({"messaging_answered_sends": 1000001})", sends},
        {R"({"slow_replies": 5})", slow},
        {R"({"slow_replies": {"/doduzor/forwarding/getlastedinfo": 0}})", slow},
        {R"({"slow_replies": {"/doduzor/forwarding/getlastedinfo": 61}})", slow},
        {R"({"slow_replies": {"/doduzor/forwarding/getlastedinfo": "2"}})", slow},
        {R"({"slow_replies": {"doduzor/forwarding/getlastedinfo": 2}})", slow},
        {R"({"product_host": "http://127.0.0.1:99999"})", "\"product_host\" " + address},
        {R"({"product_host": "http://127.0.0.1:-1"})", "\"product_host\" " + address},
        {R"({"web_api": "http://127.0.0.1:/v2"})", "\"web_api\" " + address},
        {R"({"passport": "http://[::1]:70000"})", "\"passport\" " + address},
        {R"({"circle_thumb": "http://127.0.0.1:65536/"})", "\"circle_thumb\" " + address},
    };
    TempDir dir;
    const std::string config = (dir.path / "tessel.json").string();
    // The path is only named here and not created, so its existence after a run would prove that
    // the runner wrote to it.
    const fs::path home = dir.path / "home";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        // If the parser accepts a bad value the row is marked as failed and its run is skipped:
        // the runner would start for real, and no signal is queued to stop it.
        if (tessel::Settings::fromJson(c.json, error)) {
            ADD_FAILURE() << "taken";
            continue;
        }
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        std::ofstream(config) << c.json;
        EXPECT_EQ(run({"--home", home.c_str(), "--config", config.c_str(), "--no-local-peers"}), 2);
        // The runner puts its own name and the path of the file in front of the parser's message,
        // so a user with several settings files knows which one to mend.
        EXPECT_NE(err.str().find("tessel: " + config + ": " + c.message), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists(home));
    }
    // The home's own settings file, bad: the home keeps only that file.
    std::string error;
    // Makes sure that the first row is still refused before the run below relies on it, since that
    // run has nothing queued to end its loop either.
    ASSERT_FALSE(tessel::Settings::fromJson(cases[0].json, error));
    fs::create_directories(home);
    std::ofstream(home / "tessel.json") << cases[0].json;
    EXPECT_EQ(run({"--home", home.c_str(), "--no-local-peers"}), 2);
    EXPECT_NE(err.str().find(cases[0].message), std::string::npos) << err.str();
    // The home held one entry before the run and must hold one after it. Any of the standard
    // folders made too early would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(home), fs::directory_iterator()), 1);

    // Their good values are taken.
    auto good = tessel::Settings::fromJson(
        R"({"business_web": "http://pm.example.test", "feature_pages": "http://pages.example.test",
            "top_rules": "http://rules.example.test:8080", "app_store": "apps.example.test", "app_store_id": "42",
            "local_peers_apart": false, "messaging_answered_sends": 0,
            "slow_replies": {"/doduzor/forwarding/getlastedinfo": 60, "/comm/gettime": 0.5},
            "product_host": "http://127.0.0.1:65535", "passport": "http://[::1]:0"})",
        error);
    // The accepted values lie on the edges: port 65535, port 0 on an IPv6 host, 0 answered sends
    // and a delay of exactly 60 seconds.
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(good->address("business_web"), "http://pm.example.test");
    EXPECT_EQ(good->text(tessel::Settings::kAppStoreId), "42");
}

// The device stands where --position or the settings' "position" put it (the option first);
// with neither its location services are switched off, unless the scenario gives positions
// itself. A text that is not a position is refused.
TEST_F(RunnerTest, TheDeviceIsWhereItIsPutOrItsLocationServicesAreOff)
{
    // The enabled flag and the place count only for rows that end with code 0. The refused rows
    // leave the loop body before either is compared, so their values there mean nothing.
    struct Case {
        const char* name;
        const char* settings;
        std::vector<const char*> options;
        const char* script;  // nullptr: none
        int exitCode;
        bool enabled;
        std::optional<fd::LocationServiceSimulator::DevicePlace> place;
    };
    using Place = fd::LocationServiceSimulator::DevicePlace;
    // The scripts begin with "stop", so their position or place step is not carried out. Location
    // services must be on merely because the scenario contains such a step, and the device still
    // has no place. In the row with both sources the option's -33.86,151.2 wins over the file's
    // 39.915,116.404.
    const Case cases[] = {
        {"nothing given", "{}", {}, nullptr, 0, false, std::nullopt},
        {"a scenario without positions", "{}", {}, "stop\n", 0, false, std::nullopt},
        {"a scenario's position steps", "{}", {}, "stop\nposition 39.91 116.40\n", 0, true, std::nullopt},
        {"a scenario's place steps", "{}", {}, "stop\nplace 39.91 116.40 \"东长安街\"\n", 0, true, std::nullopt},
        {"the settings' position", R"({"position": "39.915,116.404,北京市东城区东长安街1号"})", {}, nullptr, 0, true,
         Place{{39.915, 116.404}, "北京市东城区东长安街1号"}},
        {"the option before the settings", R"({"position": "39.915,116.404"})", {"--position", "-33.86,151.2"}, nullptr,
         0, true, Place{{-33.86, 151.2}, ""}},
        {"a latitude past the pole", R"({"position": "91,0"})", {}, nullptr, 2, true, std::nullopt},
        {"no longitude", "{}", {"--position=39.9"}, nullptr, 2, true, std::nullopt},
    };
    auto& simulator = fd::LocationServiceSimulator::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The simulator is shared by the rows. Without a reset, a place set by one row would still
        // be there for the next, which may expect none.
        simulator.reset();
        TempDir dir;
        const std::string config = (dir.path / "tessel.json").string(), home = (dir.path / "home").string();
        const std::string script = (dir.path / "steps.txt").string();
        std::ofstream(config) << c.settings;
        std::vector<const char*> args = {"--home", home.c_str(), "--config", config.c_str(), "--no-local-peers",
                                         "--headless"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        if (c.script) {
            std::ofstream(script) << c.script;
            args.insert(args.end(), {"--script", script.c_str()});
        } else if (c.exitCode == 0) {
            // A run that succeeds needs one thing to end it, the script's "stop" or this signal.
            // Nothing is posted for a refused row, because the raise would stay queued and hit a
            // later loop.
            fd::RunLoop::main().post([] { raise(SIGTERM); });
        }
        ASSERT_EQ(run(args), c.exitCode) << err.str();
        if (c.exitCode != 0) {
            EXPECT_NE(err.str().find("position"), std::string::npos) << err.str();
            continue;
        }
        EXPECT_EQ(simulator.locationServicesEnabled(), c.enabled);
        ASSERT_EQ(simulator.devicePlace().has_value(), c.place.has_value());
        if (!c.place) continue;
        EXPECT_DOUBLE_EQ(simulator.devicePlace()->coordinate.latitude, c.place->coordinate.latitude);
        EXPECT_DOUBLE_EQ(simulator.devicePlace()->coordinate.longitude, c.place->coordinate.longitude);
        EXPECT_EQ(simulator.devicePlace()->address, c.place->address);
    }
    simulator.reset();
}

// The account keys of tessel.json reach the app; the secret ones never reach the log.
TEST_F(RunnerTest, AccountSettingsReachTheAppButNotTheLog)
{
    TempDir dir;
    const std::string config = (dir.path / "tessel.json").string();
    std::ofstream(config) << R"({"vcode_suffix": "Zq81", "ticket_word": "quietwords", "private_key_password": "p12pw9",
        "wechat_api": "https://wx.example.test/", "risk_alert_domains": ["example.test", "ostrel.com"],
        "social_platforms": {"qq": {"appId": "1234567890"}}})";
    const std::string home = (dir.path / "home").string();
    std::vector<std::string> lines;
    // The sink has to be in place before the run, since --log makes the runner write its lines
    // during the start. It stores them through a reference to the local vector.
    fd::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    fd::RunLoop::main().post([] { raise(SIGTERM); });
    const int code = run({"--home", home.c_str(), "--config", config.c_str(), "--no-local-peers", "--log"});
    fd::Log::setEnabled(false);
    // The sink refers to a local of this case, so it is taken out right after the run, before a
    // check could leave the function early.
    fd::Log::setSink(nullptr);
    EXPECT_EQ(code, 0) << err.str();

    auto& account = AccountSettings::shared();
    EXPECT_EQ(account.vcodeSuffix(), "Zq81");
    EXPECT_EQ(account.ticketWord(), "quietwords");
    EXPECT_EQ(OvCryptor::privateKeyPassword(), "p12pw9");
    // The file gives this address with a final slash and the app holds it without one.
    EXPECT_EQ(account.weChatApiHost(), "https://wx.example.test");
    EXPECT_EQ(account.riskAlertDomains(), (std::vector<std::string>{"example.test", "ostrel.com"}));
    EXPECT_EQ(account.kitRegistration()["qq"]["appId"], "1234567890");
    EXPECT_TRUE(account.kitRegistration().contains("wechat"));  // platforms left out keep theirs

    std::string log;
    for (const auto& line : lines)
        log += line;
    // Finding a harmless value first shows that the settings were logged at all; otherwise the
    // search for the secrets would pass on an empty log.
    EXPECT_NE(log.find("wx.example.test"), std::string::npos);
    // The platform's appId is looked for along with the passwords and proof words, so it has to
    // stay out of the log although it is only an id.
    for (const char* secret : {"Zq81", "quietwords", "p12pw9", "1234567890"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    // The account settings and the key password live in shared state and would carry the file's
    // values into later cases.
    account.resetForTesting();
    OvCryptor::setPrivateKeyPassword(OvCryptor::kDefaultPrivateKeyPassword);
}

// The recruiting hosts and the request key's word from tessel.json reach the app; the word is
// never logged, the hosts default to the web API's address, and a bad host is refused.
TEST_F(RunnerTest, RecruitingHostsAndTheKeyWordReachTheApp)
{
    // The file names three of the hosts and moves the web API to port 18999. That port appears
    // nowhere among the defaults, so a host that shows it can only have followed the web API.
    TempDir dir;
    const std::string config = (dir.path / "tessel.json").string();
    std::ofstream(config) << R"({"web_api": "http://127.0.0.1:18999", "recruit_publish": "https://publish.example.test",
        "share_info": "https://share.example.test", "portal": "https://portal.example.test",
        "request_key_word": "QUIET_W0RD"})";
    const std::string home = (dir.path / "home").string();
    std::vector<std::string> lines;
    fd::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    fd::RunLoop::main().post([] { raise(SIGTERM); });
    const int code = run({"--home", home.c_str(), "--config", config.c_str(), "--no-local-peers", "--log"});
    fd::Log::setEnabled(false);
    fd::Log::setSink(nullptr);
    EXPECT_EQ(code, 0) << err.str();
    auto& hosts = ServiceHosts::shared();
    EXPECT_EQ(hosts.recruitPublishHost(), "https://publish.example.test");
    EXPECT_EQ(hosts.resumeSiteHost(), "http://127.0.0.1:18999");
    EXPECT_EQ(hosts.fastHireHost(), "http://127.0.0.1:18999");
    EXPECT_EQ(JobPublishTemplateVersion::templateSite(), "http://127.0.0.1:18999");
    EXPECT_EQ(hosts.fastHireWebHost(), "http://127.0.0.1:18999");
    // A host from the settings must also be recognised in a full address with a path, not just
    // returned by its getter.
    EXPECT_TRUE(hosts.isTicketHost("https://publish.example.test/tessel/x"));
    EXPECT_EQ(hosts.shareInfoHost(), "https://share.example.test");
    EXPECT_TRUE(hosts.isTicketHost("https://share.example.test/share/getShareInfo"));
    EXPECT_EQ(hosts.imageHost(), "http://127.0.0.1:18999");
    EXPECT_EQ(hosts.feedbackHost(), "http://127.0.0.1:18999");
    EXPECT_EQ(hosts.productSiteHost(), "http://127.0.0.1:18999");
    EXPECT_EQ(hosts.portalHost(), "https://portal.example.test");
    EXPECT_TRUE(hosts.isTicketHost("https://portal.example.test/"));
    EXPECT_EQ(JobRequestKey::word(), "QUIET_W0RD");
    std::string log;
    for (const auto& line : lines)
        log += line;
    EXPECT_EQ(log.find("QUIET_W0RD"), std::string::npos);
    JobRequestKey::setWord(JobRequestKey::kDefaultWord);

    std::string error;
    // These hosts are refused by the parser itself, so ftp and file addresses fail at the start
    // and the message names the key at fault.
    EXPECT_FALSE(tessel::Settings::fromJson(R"({"fast_hire": "ftp://x.example.test"})", error));
    EXPECT_NE(error.find("fast_hire"), std::string::npos) << error;
    EXPECT_FALSE(tessel::Settings::fromJson(R"({"template_site": "file:///tmp"})", error));
    EXPECT_NE(error.find("template_site"), std::string::npos) << error;
}

// One WeChat application id, from tessel.json: the share kit and the login kit register it and
// the app hands WeChat's bare return to the WeChat kit by it.
TEST_F(RunnerTest, OneWeChatAppIdServesBothKitsAndTheReturns)
{
    TempDir dir;
    const std::string config = (dir.path / "tessel.json").string();
    const std::string id = "wx00112233445566ff";
    std::ofstream(config) << "{\"wechat_app_id\": \"" << id << "\"}";
    const std::string home = (dir.path / "home").string();
    fd::RunLoop::main().post([] { raise(SIGTERM); });
    ASSERT_EQ(run({"--home", home.c_str(), "--config", config.c_str(), "--no-local-peers"}), 0) << err.str();
    EXPECT_EQ(IMShareKitKeys::settings().weChatAppId, id);

    auto& weChat = fd::WeChatKit::shared();
    // Forgets any earlier registration, so the id read after registerAll() can only come from the
    // settings this run loaded.
    weChat.reset();
    IMShareKitView::registerAll();
    EXPECT_EQ(weChat.appId(), id);
    fd::ShareLoginKit::shared().resetForTesting();
    // Asked for its side effect only: the question makes the login proxy register its platforms
    // with the login kit, which the next line inspects. The answer is of no interest here.
    IM3rdLoginProxy::hasAuthorizedWithType(2);
    EXPECT_EQ(fd::ShareLoginKit::shared().registrations()["platforms"]["22"]["appId"], id);

    auto delegate = IMAppDelegate::create();
    // Three returns are tried: the configured id alone, the built-in default id alone, and the
    // configured id as the scheme of a login return. The first two must reach the WeChat kit in
    // this order, so the default id is still recognised when another one is configured. The third
    // must not appear there.
    for (const std::string& url : {id, std::string(IMShareKitKeys::kDefaultWeChatAppId), id + "://oauth"})
        delegate->applicationOpenURLSourceApplicationAnnotation(ui::Application::shared(), url, "com.example.other",
                                                                 fd::Value());
    // The bare id goes to the WeChat kit for the share panel; the login return only to the share
    // kit; any other address first reaches the payment module, which asks the WeChat kit too.
    EXPECT_EQ(weChat.handedURLs, (std::vector<std::string>{id, IMShareKitKeys::kDefaultWeChatAppId}));
    // Alipay's returns reach its kit through the payment module.
    fd::AlipayKit::shared().reset();
    const std::string alipay = "TessJobPayQvSDK://safepay/?resultStatus=9000";
    delegate->applicationOpenURLSourceApplicationAnnotation(ui::Application::shared(), alipay, "com.example.other",
                                                            fd::Value());
    EXPECT_EQ(fd::AlipayKit::shared().handedURLs, std::vector<std::string>{alipay});
    fd::AlipayKit::shared().reset();

    // The kits, the share panel and the account settings are shared objects. Each is returned to
    // its starting state, as is the configured id, so that later cases register from scratch.
    weChat.reset();
    fd::ShareKit::shared().reset();
    fd::ShareLoginKit::shared().resetForTesting();
    IMShareKitView::resetForTesting();
    IMShareKitKeys::settings().weChatAppId = IMShareKitKeys::kDefaultWeChatAppId;
    AccountSettings::shared().resetForTesting();
}

// Port 0 asks for free ports: one HTTP peer for the local http addresses on port 0, one HTTPS
// peer, the messaging peer. The settings the peers serve name the ports they got, wherever a key
// named port 0; those started with are left alone; two sets run side by side.
TEST(LocalPeersTest, PortZeroTakesFreePortsThatTheSettingsName)
{
    std::string error;
    auto configured = tessel::Settings::fromJson(localPeerSettings(0, 0, 0, 0), error);
    ASSERT_TRUE(configured) << error;
    tessel::LocalPeers peers, beside;
    ASSERT_TRUE(peers.start(*configured, error)) << error;
    ASSERT_TRUE(beside.start(*configured, error)) << error;
    // The product host, the web API and the other local http addresses on port 0 share a single
    // HTTP peer, and the secure ones share the HTTPS peer. The messaging peer is not part of this
    // count.
    EXPECT_EQ(peers.httpPeerCount(), 2);

    const tessel::Settings& bound = peers.settings();
    const int http = tessel::LocalPeers::localPort(bound.address("product_host"));
    const int secure = tessel::LocalPeers::localSecurePort(bound.address("pay_centre"));
    const int messaging = peers.messagingPort();
    ASSERT_GT(http, 0);
    ASSERT_GT(secure, 0);
    ASSERT_GT(messaging, 0);
    EXPECT_NE(tessel::LocalPeers::localPort(beside.settings().address("product_host")), http);
    EXPECT_NE(beside.messagingPort(), messaging);
    const std::string h = std::to_string(http), s = std::to_string(secure);
    const std::pair<const char*, std::string> named[] = {
        {"product_host", "http://127.0.0.1:" + h},        {"web_api", "http://localhost:" + h},
        {"map", "http://127.0.0.1:" + h},                 {"pay_centre_http", "http://127.0.0.1:" + h + "/pay"},
        {"phone_check_api", "http://localhost:" + h},     {"pay_centre", "https://127.0.0.1:" + s},
        {"passport_secure", "https://127.0.0.1:" + s},    {"picture_upload", "https://upload.example.test"}};
    for (const auto& [key, address] : named)
        EXPECT_EQ(bound.address(key), address) << key;
    EXPECT_EQ(bound.messagingFallback(), std::make_pair(std::string("127.0.0.1"), messaging));
    // start() must not write the ports back into the settings it was given. The second set was
    // started from the same object and depended on the zeros still being there.
    EXPECT_EQ(configured->address("web_api"), "http://localhost:0");
    EXPECT_EQ(configured->messagingFallback().second, 0);
    EXPECT_EQ(peers.listening(), (std::vector<std::string>{"http://127.0.0.1:" + h, "https://127.0.0.1:" + s,
                                                           "messaging 127.0.0.1:" + std::to_string(messaging)}));
    EXPECT_NE(serverListAt(http).find(std::to_string(messaging)), std::string::npos);
    // The HTTPS peer's authority is trusted for the address bound.
    EXPECT_EQ(HttpTransport::shared().authorityFor(bound.address("pay_centre") + "/x"), peers.authorityFile());

    // The bound ports 7, 8 and 9 differ so that a mix-up is visible: http takes 7, https takes 8
    // and messaging takes 9. "00" counts as port 0. Port 10 is a port of its own, a bound port of
    // 0 means no such peer and changes nothing, and an address off loopback is not touched.
    const struct {
        const char* address;
        int http, secure, messaging;
        const char* bound;
    } cases[] = {{"http://127.0.0.1:0/a?b", 7, 8, 9, "http://127.0.0.1:7/a?b"},
                 {"https://localhost:00#x", 7, 8, 9, "https://localhost:8#x"},
                 {"http://127.0.0.1:0", 0, 8, 9, "http://127.0.0.1:0"},
                 {"http://127.0.0.1:10", 7, 8, 9, "http://127.0.0.1:10"},
                 {"http://10.0.0.1:0", 7, 8, 9, "http://10.0.0.1:0"}};
    for (const auto& c : cases) {
        tessel::Settings one;
        ASSERT_TRUE(one.setAddress("web_api", c.address, error)) << error;
        ASSERT_TRUE(one.setMessagingFallback("localhost:0"));
        const auto result = tessel::LocalPeers::withBoundPorts(one, c.http, c.secure, c.messaging);
        EXPECT_EQ(result.address("web_api"), c.bound) << c.address;
        // The passport keeps its default address with a fixed port, so it must pass through
        // unchanged whatever happens to the web API.
        EXPECT_EQ(result.address("passport"), one.address("passport")) << c.address;
        EXPECT_EQ(result.messagingFallback(), std::make_pair(std::string("localhost"), c.messaging)) << c.address;
    }
}

// The runner's start in two steps: serve() on another thread makes every peer listen and serve,
// its certificates under the home given; the app trusts the HTTPS peer's authority only once
// trustAuthority() runs on the main thread, and stop() takes the trust back.
TEST(LocalPeersTest, ServedOnAnotherThreadAndTrustedOnTheMainThread)
{
    TempDir dir;
    std::string error;
    auto configured = tessel::Settings::fromJson(localPeerSettings(0, 0, 0, 0), error);
    ASSERT_TRUE(configured) << error;
    tessel::LocalPeers peers;
    bool served = false;
    // The thread writes served, error and the peers through references. Joining at once means the
    // test reads them only after the thread has finished, so no lock is needed.
    std::thread([&] { served = peers.serve(*configured, dir.path.string(), error); }).join();
    ASSERT_TRUE(served) << error;

    const std::string payCentre = peers.settings().address("pay_centre") + "/x";
    ASSERT_GT(tessel::LocalPeers::localSecurePort(payCentre), 0);
    EXPECT_EQ(peers.authorityFile().rfind((dir.path / "local-peers-").string(), 0), 0u) << peers.authorityFile();
    // Serving and trusting are separate steps: the peers already answer, yet the app's transport
    // must not use their authority before trustAuthority() is called.
    EXPECT_NE(HttpTransport::shared().authorityFor(payCentre), peers.authorityFile());
    const int http = tessel::LocalPeers::localPort(peers.settings().address("product_host"));
    EXPECT_NE(serverListAt(http).find(std::to_string(peers.messagingPort())), std::string::npos);

    peers.trustAuthority();
    EXPECT_EQ(HttpTransport::shared().authorityFor(payCentre), peers.authorityFile());
    peers.stop();
    // After stop() the address has to be treated like an unrelated host. Comparing with another
    // address avoids assuming what the transport's usual authority is.
    EXPECT_EQ(HttpTransport::shared().authorityFor(payCentre), HttpTransport::shared().authorityFor("https://other.test/"));
}

// Fixed ports are taken as configured, one HTTP peer per distinct port; a port already taken is
// a clear failure that leaves nothing started.
TEST(LocalPeersTest, FixedPortsAreTakenAsConfigured)
{
    std::string error;
    auto free = tessel::Settings::fromJson(localPeerSettings(0, 0, 0, 0), error);
    ASSERT_TRUE(free) << error;
    // Stays alive until the end of the test, so its ports remain occupied while the two refused
    // starts are tried.
    tessel::LocalPeers holder;  // its ports are taken
    ASSERT_TRUE(holder.start(*free, error)) << error;
    const int held = tessel::LocalPeers::localPort(holder.settings().address("web_api"));
    auto taken = tessel::Settings::fromJson(
        localPeerSettings(held, held, tessel::LocalPeers::localSecurePort(holder.settings().address("pay_centre")),
                          holder.messagingPort()),
        error);
    ASSERT_TRUE(taken) << error;
    tessel::LocalPeers second;
    EXPECT_FALSE(second.start(*taken, error));
    EXPECT_NE(error.find("cannot listen on port"), std::string::npos) << error;
    // A start that fails half way must undo what it had begun: no HTTP peer may be left and the
    // messaging port must read 0.
    EXPECT_EQ(second.httpPeerCount(), 0);
    EXPECT_EQ(second.messagingPort(), 0);

    // Without a local messaging peer the HTTP peers alone must refuse a taken port.
    std::string httpOnly = "{\"messaging_fallback\": \"10.0.0.1:5\", \"passport_secure\": \"https://10.0.0.1\", "
                           "\"pay_centre\": \"https://10.0.0.1\"";
    // Each remaining server key is pointed at the occupied port. The pay centre is skipped because
    // it was already given a remote https address above, and with the secure passport and the
    // messaging fallback remote as well, only an HTTP peer is wanted.
    for (const auto& key : tessel::Settings::serverKeys())
        if (key != "pay_centre") httpOnly += ", \"" + key + "\": \"http://127.0.0.1:" + std::to_string(held) + "\"";
    httpOnly += "}";
    auto httpSettings = tessel::Settings::fromJson(httpOnly, error);
    ASSERT_TRUE(httpSettings) << error;
    tessel::LocalPeers httpAlone;
    EXPECT_FALSE(httpAlone.start(*httpSettings, error));
    EXPECT_NE(error.find("cannot listen on port " + std::to_string(held)), std::string::npos) << error;

    // Ports just given back by peers on free ports, taken as configured: the product host and the
    // web API on two of them. Another process may take one in between, so a few tries.
    tessel::LocalPeers fixed;
    std::optional<tessel::Settings> configured;
    int product = 0, messaging = 0;
    // The loop ends as soon as a start succeeds, which the peer count tells, and gives up after
    // five tries.
    for (int attempt = 0; attempt < 5 && fixed.httpPeerCount() == 0; ++attempt) {
        // Two sets run at the same time so that the product host and the web API get ports that
        // are certain to differ. Taken one after the other, the same free port might be handed out
        // twice.
        tessel::LocalPeers first, other;
        ASSERT_TRUE(first.start(*free, error)) << error;
        ASSERT_TRUE(other.start(*free, error)) << error;
        product = tessel::LocalPeers::localPort(first.settings().address("product_host"));
        messaging = first.messagingPort();
        configured = tessel::Settings::fromJson(
            localPeerSettings(product, tessel::LocalPeers::localPort(other.settings().address("web_api")),
                              tessel::LocalPeers::localSecurePort(first.settings().address("pay_centre")), messaging),
            error);
        ASSERT_TRUE(configured) << error;
        // Both sets have to let go of their ports before the fixed ones are tried, or the start
        // would fail on ports this test itself holds.
        first.stop();
        other.stop();
        fixed.start(*configured, error);
    }
    ASSERT_EQ(fixed.httpPeerCount(), 3) << error;  // two HTTP, one HTTPS; the remote upload host left alone
    EXPECT_EQ(fixed.messagingPort(), messaging);
    // There was no port 0 to fill in, so the settings served must equal the configured ones entry
    // for entry.
    EXPECT_EQ(fixed.settings().toValue(), configured->toValue());
    EXPECT_NE(serverListAt(product).find(std::to_string(messaging)), std::string::npos);

    // A result of 0 stands for "no local http port to listen on". It covers an https address, a
    // host off loopback, a missing port, a port above 65535 and port 0 itself, so callers cannot
    // tell these apart by the number.
    const struct {
        const char* address;
        int port;
    } cases[] = {{"http://127.0.0.1:18081", 18081}, {"http://localhost:9/x", 9}, {"https://127.0.0.1:18081", 0},
                 {"http://10.0.0.1:80", 0},         {"http://127.0.0.1", 0},     {"http://127.0.0.1:99999", 0},
                 {"http://127.0.0.1:0", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(tessel::LocalPeers::localPort(c.address), c.port) << c.address;
    EXPECT_EQ(tessel::LocalPeers::localSecurePort("https://127.0.0.1:18443"), 18443);
    EXPECT_EQ(tessel::LocalPeers::localSecurePort("https://localhost:9/x"), 9);
    EXPECT_EQ(tessel::LocalPeers::localSecurePort("http://127.0.0.1:18443"), 0);
    EXPECT_EQ(tessel::LocalPeers::localSecurePort("https://10.0.0.1:443"), 0);
}

// The local passport expects the check-code suffix the app is set to use.
TEST(LocalPeersTest, ShareTheConfiguredRequestProofWords)
{
    std::string error;
    // Every server on one free port, so no default port is taken from a test running beside.
    std::string json = "{";
    // Each entry ends with a comma, which is valid only because further entries always follow
    // after the loop.
    for (const auto& key : tessel::Settings::serverKeys())
        if (key != "pay_centre") json += "\"" + key + "\": \"http://127.0.0.1:0\", ";
    // With the secure passport, the pay centre and the messaging fallback on remote addresses, no
    // HTTPS or messaging peer has to be started for this case.
    json += "\"vcode_suffix\": \"Zq81\", \"passport_secure\": \"https://10.0.0.1\", \"pay_centre\": \"https://10.0.0.1\", "
            "\"messaging_fallback\": \"10.0.0.1:1\"}";
    auto settings = tessel::Settings::fromJson(json, error);
    ASSERT_TRUE(settings) << error;
    tessel::LocalPeers peers;
    ASSERT_TRUE(peers.start(*settings, error)) << error;
    const int port = tessel::LocalPeers::localPort(peers.settings().address("passport"));
    ASSERT_GT(port, 0);

    // Sends the login form the way the app would, with the given suffix set in the shared account
    // settings before the form is built. It returns the code in the reply, or -1 when no reply
    // came, which matches neither expected value.
    auto login = [&](const std::string& suffix) {
        AccountSettings::shared().setVcodeSuffix(suffix);
        httplib::Params form;
        const auto fields = PassportForm::parameters("demo", "device-9", IMRSAEncryptor().rsaEncryptString("demo1234"),
                                                     PassportForm::kSourceLogin);
        for (const auto& [key, value] : fields.items())
            form.emplace(key, value.get<std::string>());
        auto reply = httplib::Client("127.0.0.1", port).Post(PassportForm::kLoginPath, form);
        return reply ? fd::parseJson(reply->body).value_or(fd::Value()).value("code", -1) : -1;
    };
    // The peer took "Zq81" from the settings when it started, and only the app's side changes
    // between the two calls. The same suffix gives 0 and a different one gives 99, so the peer
    // does compare it.
    EXPECT_EQ(login("Zq81"), 0);
    EXPECT_EQ(login("Tq7x"), 99);  // the default no longer holds
    AccountSettings::shared().resetForTesting();
}

// The image domain behind the eight picture hosts is a setting of its own: a host name, with no
// scheme or port ("image_host", the logo's address, cannot serve as one).
TEST(RunnerSettingsTest, TheImageDomainIsAHostNameOfItsOwn)
{
    EXPECT_EQ(tessel::Settings().imageDomain(), "img.tessel.local");
    struct Case {
        const char* json;
        const char* domain;  // nullptr: refused
    };
    // The refused names break the rules for host labels: an empty label in "img..example" and
    // ".example", or a hyphen at either end of a label. A hyphen inside one, as in
    // "cdn-1.example", is fine. Setting "image_host" is accepted but leaves the domain at its
    // default.
    const Case cases[] = {
        {R"({})", "img.tessel.local"},
        {R"({"image_domain": "img.example.test"})", "img.example.test"},
        {R"({"image_domain": "cdn-1.example"})", "cdn-1.example"},
        {R"({"image_host": "http://logo.example.test:81"})", "img.tessel.local"},
        {R"({"image_domain": "http://img.example.test"})", nullptr},
        {R"({"image_domain": "img.example.test:80"})", nullptr},
        {R"({"image_domain": "img.example.test/x"})", nullptr},
        {R"({"image_domain": "img..example"})", nullptr},
        {R"({"image_domain": ".example"})", nullptr},
        {R"({"image_domain": "-a.example"})", nullptr},
        {R"({"image_domain": "a-.example"})", nullptr},
        {R"({"image_domain": ""})", nullptr},
        {R"({"image_domain": 5})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        auto settings = tessel::Settings::fromJson(c.json, error);
        ASSERT_EQ(settings.has_value(), c.domain != nullptr) << error;
        if (settings)
            EXPECT_EQ(settings->imageDomain(), c.domain);
        else
            EXPECT_NE(error.find("\"image_domain\" must be a host name"), std::string::npos) << error;
    }
    std::string error;
    auto settings = tessel::Settings::fromJson(R"({"image_domain": "img.example.test"})", error);
    ASSERT_TRUE(settings) << error;
    const auto hosts = settings->pictureHosts();
    // The hosts are the domain with pic1 to pic8 in front, in that order, so the first and the
    // last entry fix the whole numbering.
    ASSERT_EQ(hosts.size(), 8u);
    EXPECT_EQ(hosts.front(), "pic1.img.example.test");
    EXPECT_EQ(hosts.back(), "pic8.img.example.test");
}

// The runner hands the image domain to the app's user state, whose picture servers use it.
TEST_F(RunnerTest, TheImageDomainReachesThePictureServers)
{
    TempDir dir;
    const std::string config = (dir.path / "tessel.json").string();
    std::ofstream(config) << R"({"image_domain": "img.example.test"})";
    const std::string home = (dir.path / "home").string();
    fd::RunLoop::main().post([] { raise(SIGTERM); });
    const int code = run({"--home", home.c_str(), "--config", config.c_str(), "--no-local-peers"});
    EXPECT_EQ(code, 0) << err.str();
    const std::string server = IMMemMgr::sharedInstance().randomImageServer();
    EXPECT_EQ(server.rfind("http://pic", 0), 0u) << server;
    EXPECT_EQ(server.substr(server.find('.')), ".img.example.test") << server;
    // The run stored the file's domain in the shared addresses; the default goes back for the
    // cases that follow.
    ServiceAddresses::shared().set(ServiceAddresses::kImageDomain, IMMemMgr::kDefaultImageDomain);
}

// While the local peers run, the app reaches the hosts the settings name and the eight picture
// hosts, which go to the picture host's peer without a lookup: a picture uploaded there comes back
// from "http://picN.<domain>/..." through the app's HTTP layer; another host is refused.
TEST(LocalPeersTest, ThePictureHostsReachThePictureHostsPeerAndNothingElseUnnamedIsReached)
{
    std::string error;
    // The pieces form one JSON object. The first opens it, substr(1) drops the opening brace of
    // the local server settings, and their closing brace ends the whole.
    auto configured = tessel::Settings::fromJson(
        std::string(R"({"image_domain": "img.example.test", "risk_alert_domains": ["risk.example.test"],)") +
            R"( "wechat_api": "https://wechat.example.test", )" + peer::localServerSettings().substr(1),
        error);
    ASSERT_TRUE(configured) << error;
    tessel::LocalPeers peers;
    ASSERT_TRUE(peers.start(*configured, error)) << error;
    const HostGate gate = peers.hostGate(peers.settings().serviceAddresses());
    for (const char* host : {"127.0.0.1", "risk.example.test", "wechat.example.test", "pic1.img.example.test",
                             "pic8.img.example.test"})
        EXPECT_TRUE(gate.allows(host)) << host;
    // Hosts are matched by their exact name: the bare image domain, a ninth picture host and the
    // default domain are out. So is localhost, since these settings spell loopback as 127.0.0.1.
    for (const char* host : {"img.example.test", "pic9.img.example.test", "img.tessel.local", "localhost"})
        EXPECT_FALSE(gate.allows(host)) << host;
    const int picturePort = tessel::LocalPeers::localPort(peers.settings().address("picture_upload"));
    ASSERT_GT(picturePort, 0);
    ASSERT_EQ(gate.connections().size(), 8u);
    // An entry reads host, port, then the host and port to connect to instead. Index 2 is the
    // third picture host, so the peer is reached although the name exists in no name service.
    EXPECT_EQ(gate.connections()[2], "pic3.img.example.test:80:127.0.0.1:" + std::to_string(picturePort));

    // The header gives the folder and the reply body is the name the picture was stored under; the
    // fetches below join the two. The upload goes straight to the peer with httplib, so it does
    // not pass the gate.
    auto uploaded = httplib::Client("127.0.0.1", picturePort)
                        .Post("/", {{"Pic-Path", "/userauth/pp/"}}, "uploaded bytes", "application/octet-stream");
    ASSERT_TRUE(uploaded);
    ASSERT_EQ(uploaded->status, 200);
    std::vector<std::string> refused;
    HttpTransport::shared().setHostGate(gate, [&](const std::string& method, const std::string& url) {
        refused.push_back(method + " " + url);
    });
    // Exactly one of the two is expected to be filled, depending on which handler ran. While both
    // are empty the request is still under way.
    struct Outcome {
        std::optional<std::string> body;
        std::optional<HttpError> error;
    };
    // Starts a request through the app's transport and runs the main loop until a handler has
    // answered, for ten seconds at most. The handlers share ownership of the outcome, so one that
    // is called after the wait has given up still writes to memory that exists.
    auto fetch = [](const std::string& address) {
        auto outcome = std::make_shared<Outcome>();
        HttpTransport::Handlers handlers;
        handlers.completion = [outcome](const URLResponse&, const std::string& body) { outcome->body = body; };
        handlers.failure = [outcome](const HttpError& error) { outcome->error = error; };
        HttpTransport::shared().start(URLRequest(address), handlers);
        EXPECT_TRUE(fd::RunLoop::main().runUntil([&] { return outcome->body || outcome->error; }, 10)) << address;
        return *outcome;
    };
    const Outcome picture = fetch("http://pic6.img.example.test/userauth/pp/" + uploaded->body);
    EXPECT_EQ(picture.body.value_or("(none)"), "uploaded bytes");
    // The same path on the bare image domain has to fail like a name that cannot be found, which
    // shows that the gate judges the host and not the picture.
    const Outcome elsewhere = fetch("http://img.example.test/userauth/pp/" + uploaded->body);
    ASSERT_TRUE(elsewhere.error);
    EXPECT_EQ(elsewhere.error->code, kHttpErrorCannotFindHost);
    // The refusal is told through a callback of its own, which need not have run when the
    // request's failure handler does, so the loop is given time for it.
    EXPECT_TRUE(fd::RunLoop::main().runUntil([&] { return !refused.empty(); }, 10));
    // The gate's callback writes to a local vector and the shared transport outlives this case, so
    // the gate is removed before the vector goes away.
    HttpTransport::shared().setHostGate(std::nullopt);
    peers.stop();
    // The list must hold the one refused request and nothing more, so the fetch from the sixth
    // picture host went through without being reported.
    EXPECT_EQ(refused, std::vector<std::string>{"GET http://img.example.test/userauth/pp/" + uploaded->body});
}

}  // namespace
