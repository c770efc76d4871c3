/*
 * Checks the services that record what they were asked to do: sounds, vibration, local
 * notifications and opened addresses. They are shared objects, so the fixture clears them before
 * each test. It also installs a manual clock, which makes recorded times and fire dates exact and
 * lets a test move time without waiting. Tests then call a service and read back its records.
 */
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/LocalNotifications.h"
#include "foundation/ManualClock.h"
#include "foundation/SoundPlayer.h"
#include "foundation/UrlOpener.h"
#include "foundation/Vibration.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using fd::LocalNotification;
using fd::LocalNotifications;

namespace {

constexpr double kStart = 1'700'000'000.0;

class RecordersTest : public ::testing::Test {
protected:
    // The manual clock goes in first, so whatever the test records later is stamped from kStart
    // on. Clearing the shared recorders keeps entries from an earlier test out of the counts.
    void SetUp() override {
        clock_ = std::make_shared<fd::ManualClock>(kStart);
        fd::setClock(clock_);
        fd::SoundPlayer::shared().clear();
        fd::Vibration::shared().clear();
        LocalNotifications::shared().clear();
        fd::UrlOpener::shared().clear();
    }
    // The clock and the resources folder are global, so both overrides are removed again for later
    // tests.
    void TearDown() override {
        fd::setClock(nullptr);
        fd::Bundle::main().setResourcesPath("");
    }
    // Moves time without running anything else.
    void advance(double seconds) { clock_->setTimeOnly(clock_->now() + seconds); }

    std::shared_ptr<fd::ManualClock> clock_;
    TempHome home_;
};

// The name goes into the body and, unless it is empty, into userInfo, where the tests look it up
// to tell which reminder it is.
LocalNotification reminder(double fireDate, const std::string& name) {
    LocalNotification n;
    n.fireDate = fireDate;
    n.alertBody = "body " + name;
    n.soundName = LocalNotifications::kDefaultSoundName;
    if (!name.empty()) n.userInfo = fd::Value{{"imLocalNotification", name}};
    return n;
}

}  // namespace

TEST_F(RecordersTest, SoundsAndVibrationAreRecorded) {
    fs::path resources = fs::path(home_.path()) / "res";
    fs::create_directories(resources);
    std::ofstream(resources / "msg.mp3") << "sound";
    fd::Bundle::main().setResourcesPath(resources.string());

    fd::SoundPlayer& player = fd::SoundPlayer::shared();
    player.playSystemSound(1007);
    advance(1);
    EXPECT_TRUE(player.playResource("msg", "mp3"));
    EXPECT_FALSE(player.playResource("missing", "mp3"));
    EXPECT_FALSE(player.playFile((resources / "nothing.wav").string()));
    // This id is a request to vibrate: it is recorded by Vibration and not in the list of sounds.
    player.playSystemSound(fd::kSystemSoundVibrate);

    auto played = player.played();
    // Five calls leave two sounds: the missing resource and the missing file are refused without a
    // record, and the vibration is kept elsewhere.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].soundId, 1007u);
    EXPECT_EQ(played[0].time, kStart);
    EXPECT_EQ(played[1].path, (resources / "msg.mp3").string());
    // Each record carries the clock's time at the call, so this sound is one second later than the
    // first.
    EXPECT_EQ(played[1].time, kStart + 1);
    ASSERT_EQ(fd::Vibration::shared().count(), 1u);
    EXPECT_EQ(fd::Vibration::shared().vibrations()[0], kStart + 1);

    player.clear();
    EXPECT_TRUE(player.played().empty());
}

TEST_F(RecordersTest, LocalNotificationsStayScheduledUntilTheirFireDate) {
    LocalNotifications& service = LocalNotifications::shared();
    // Scheduled out of order, at 60, 10 and 90 seconds, so that the sorted result below cannot be
    // mere insertion order.
    uint64_t later = service.schedule(reminder(kStart + 60, "b"));
    uint64_t sooner = service.schedule(reminder(kStart + 10, "a"));
    uint64_t alsoB = service.schedule(reminder(kStart + 90, "b"));
    EXPECT_NE(later, sooner);

    auto scheduled = service.scheduled();
    ASSERT_EQ(scheduled.size(), 3u);
    EXPECT_EQ(scheduled[0].id, sooner);  // by fire date
    EXPECT_EQ(scheduled[0].userInfo["imLocalNotification"], "a");
    EXPECT_EQ(scheduled[0].soundName, "default");

    // The time is now equal to the first fire date, and equality already counts as due: one
    // notification moves from scheduled to delivered.
    advance(10);  // exactly due
    scheduled = service.scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    ASSERT_EQ(service.delivered().size(), 1u);
    EXPECT_EQ(service.delivered()[0].id, sooner);
    EXPECT_FALSE(service.cancel(sooner));  // already delivered

    // Cancelling every reminder of one name, as the app does.
    for (const auto& n : service.scheduled()) {
        // The empty default keeps a notification without a name from matching "b".
        if (n.userInfo.value("imLocalNotification", "") == "b") {
            EXPECT_TRUE(service.cancel(n.id));
        }
    }
    EXPECT_TRUE(service.scheduled().empty());
    // The loop above has already cancelled this one, and a second cancel finds nothing.
    EXPECT_FALSE(service.cancel(alsoB));

    service.schedule(reminder(kStart - 5, ""));  // already past: delivered at once
    EXPECT_TRUE(service.scheduled().empty());
    // The two are the reminder that came due and the one already past. Cancelled reminders never
    // reach the delivered list.
    EXPECT_EQ(service.delivered().size(), 2u);

    service.schedule(reminder(kStart + 1000, "c"));
    service.cancelAll();
    EXPECT_TRUE(service.scheduled().empty());
}

TEST_F(RecordersTest, NotificationPermissionFollowsRegistrationAndTheUser) {
    LocalNotifications& service = LocalNotifications::shared();
    EXPECT_EQ(service.allowedTypes(), LocalNotifications::None);
    service.registerForNotifications(LocalNotifications::Badge | LocalNotifications::Sound | LocalNotifications::Alert);
    // The three flags combine to 7.
    EXPECT_EQ(service.allowedTypes(), 7u);
    service.setUserAllows(false);
    // A refusal by the user makes the allowed types empty but leaves the registration as it was,
    // which the next check shows.
    EXPECT_EQ(service.allowedTypes(), LocalNotifications::None);
    EXPECT_EQ(service.registeredTypes(), 7u);

    service.setApplicationBadgeNumber(3);
    EXPECT_EQ(service.applicationBadgeNumber(), 3);
}

TEST_F(RecordersTest, UrlOpenerRecordsWhatItCanOpen) {
    fd::UrlOpener& opener = fd::UrlOpener::shared();
    struct Case {
        const char* url;
        bool opens;
    };
    // The scheme decides. Its case does not matter, and an address without a valid one is refused:
    // "1abc" starts with a digit, and "://empty" has nothing before the colon. A well-formed but
    // unknown scheme such as weixin is refused too.
    const Case cases[] = {
        {"https://example.org/a?b=c", true},
        {"HTTP://EXAMPLE.ORG", true},
        {"tel://10086", true},
        {fd::kApplicationSettingsURL, true},
        {"prefs:root=LOCATION_SERVICES", false},
        {"weixin://app/pay", false},
        {"no scheme here", false},
        {"://empty", false},
        {"1abc://x", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(opener.canOpenURL(c.url), c.opens) << c.url;
        // openURL gives the same answer as canOpenURL and records just the addresses it accepts,
        // so the list below holds the first four rows in call order.
        EXPECT_EQ(opener.openURL(c.url), c.opens) << c.url;
    }
    EXPECT_EQ(opener.opened(),
              (std::vector<std::string>{"https://example.org/a?b=c", "HTTP://EXAMPLE.ORG", "tel://10086", "app-settings:"}));

    // The scheme is set in mixed case and must still match the lower-case address below. The next
    // line shows that a scheme accepted by default can also be switched off.
    opener.setCanOpenScheme("WeiXin", true);
    opener.setCanOpenScheme("tel", false);
    EXPECT_TRUE(opener.openURL("weixin://app/pay"));
    EXPECT_FALSE(opener.canOpenURL("tel://10086"));

    // Clearing drops the scheme settings along with the records: weixin is refused again and tel
    // is accepted again.
    opener.clear();
    EXPECT_TRUE(opener.opened().empty());
    EXPECT_FALSE(opener.canOpenURL("weixin://x"));
    EXPECT_TRUE(opener.canOpenURL("tel://1"));
}
