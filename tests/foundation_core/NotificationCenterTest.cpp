/*
 * Tests a center that hands each posted notification to the observers whose name and sender match,
 * in order of registration and on the thread that posts. Observers are removed by id or through a
 * token that removes its observer when it is reset or destroyed. Observers may be added or removed
 * while a post is under way, and from several threads at once.
 */
#include "foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using fd::Notification;
using fd::NotificationCenter;

namespace {

TEST(NotificationCenterTest, DeliversInRegistrationOrderOnThePostingThread)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    std::thread::id deliveredOn;
    center.addObserver("IMLoginSucceed", nullptr, [&](const Notification& n) {
        calls.push_back("first:" + n.userInfo.value("user", std::string()));
        deliveredOn = std::this_thread::get_id();
    });
    center.addObserver("IMLoginSucceed", nullptr, [&](const Notification&) { calls.push_back("second"); });
    center.addObserver("Other", nullptr, [&](const Notification&) { calls.push_back("other"); });
    center.addObserver("", nullptr, [&](const Notification& n) { calls.push_back("any:" + n.name); });

    std::thread poster([&] { center.post("IMLoginSucceed", nullptr, fd::Value{{"user", "u1"}}); });
    // Read before join, because a joined std::thread no longer has the id of the thread it ran.
    const auto posterId = poster.get_id();
    // Joining also makes it valid to read calls and deliveredOn here without a lock.
    poster.join();
    EXPECT_EQ(deliveredOn, posterId);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:u1", "second", "any:IMLoginSucceed"}));
}

TEST(NotificationCenterTest, ObjectFilter)
{
    NotificationCenter center;
    int senderA = 0, senderB = 0;
    struct Case {
        const void* observed;
        const void* posted;
        bool delivered;
    };
    // A null observed sender accepts every post, while a given sender accepts only its own and not
    // a post with a null sender.
    const Case cases[] = {
        {nullptr, nullptr, true}, {nullptr, &senderA, true},  {&senderA, &senderA, true},
        {&senderA, &senderB, false}, {&senderA, nullptr, false},
    };
    for (const auto& c : cases) {
        int count = 0;
        // The token lives for one round of the loop, so no case leaves an observer behind for the
        // next.
        auto token = center.observe("N", c.observed, [&](const Notification& n) {
            EXPECT_EQ(n.object, c.posted);
            ++count;
        });
        center.post("N", c.posted);
        EXPECT_EQ(count, c.delivered ? 1 : 0) << "observed " << c.observed << " posted " << c.posted;
    }
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenterTest, RemovalDuringPost)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    // Declared ahead of the lambdas, which capture them by reference and read them during the
    // post, when the real ids have been stored.
    fd::ObserverId self = 0, later = 0;
    center.addObserver("N", nullptr, [&](const Notification&) {
        calls.push_back("remover");
        center.removeObserver(later);  // not yet called: must not be called
    });
    self = center.addObserver("N", nullptr, [&](const Notification&) {
        calls.push_back("self");
        center.removeObserver(self);
    });
    later = center.addObserver("N", nullptr, [&](const Notification&) { calls.push_back("later"); });
    center.addObserver("N", nullptr, [&](const Notification&) {
        calls.push_back("adder");
        center.addObserver("N", nullptr, [&](const Notification&) { calls.push_back("added"); });
    });
    center.post("N");
    // The observer added during this post does not receive it. In the second post it does, while
    // the one added then has to wait in turn. Removing the same id again in that post has no
    // effect.
    EXPECT_EQ(calls, (std::vector<std::string>{"remover", "self", "adder"}));
    calls.clear();
    center.post("N");
    EXPECT_EQ(calls, (std::vector<std::string>{"remover", "adder", "added"}));
}

TEST(NotificationCenterTest, TokenRemovesOnDestructionAndMoves)
{
    NotificationCenter center;
    int count = 0;
    fd::ObserverToken kept;
    {
        auto token = center.observe("N", nullptr, [&](const Notification&) { ++count; });
        EXPECT_TRUE(token);
        // The moved-from token is empty, so its end at the closing brace must not remove the
        // observer. The post after the block still reaches it.
        kept = std::move(token);
        EXPECT_FALSE(token);
    }
    center.post("N");
    EXPECT_EQ(count, 1);
    kept.reset();
    center.post("N");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenterTest, ConcurrentRegistrationAndPosting)
{
    NotificationCenter center;
    std::atomic<int> delivered{0};
    auto token = center.observe("N", nullptr, [&](const Notification&) { ++delivered; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                auto id = center.addObserver("N", nullptr, [](const Notification&) {});
                center.post("N");
                center.removeObserver(id);
            }
        });
    }
    for (auto& th : threads)
        th.join();
    // 4 threads * 500 posts: the lasting observer gets each post exactly once, however the
    // short-lived ones come and go.
    EXPECT_EQ(delivered.load(), 2000);
    EXPECT_EQ(center.observerCount(), 1u);
}

TEST(NotificationCenterTest, DefaultCenterIsOneInstance)
{
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

}  // namespace
