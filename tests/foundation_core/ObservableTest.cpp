/*
 * Tests a value that calls its observers with the old and the new value on every set, before set
 * returns. Observers may unobserve others or set the value again from inside a call.
 */
#include "foundation/Observable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ObservableTest, EverySetTellsOldAndNewValue)
{
    fd::Observable<std::string> title("a");
    std::vector<std::pair<std::string, std::string>> seen;
    title.observe([&](const std::string& o, const std::string& n) { seen.emplace_back(o, n); });
    title.set("b");
    title.set("b");  // equal values are still reported
    title.set("c");
    EXPECT_EQ(title.get(), "c");
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"a", "b"}, {"b", "b"}, {"b", "c"}}));
}

TEST(ObservableTest, UnobserveDuringNotificationAndNestedSet)
{
    fd::Observable<int> value;
    std::vector<std::string> calls;
    fd::ObservationId second = 0;
    value.observe([&](int o, int n) {
        calls.push_back("first " + std::to_string(o) + "->" + std::to_string(n));
        value.unobserve(second);
        if (n == 1)
            value.set(2);  // later observers still see this set's own values
    });
    second = value.observe([&](int, int) { calls.push_back("second"); });
    value.observe([&](int o, int n) { calls.push_back("third " + std::to_string(o) + "->" + std::to_string(n)); });
    // The first observer drops the second before its turn and then sets 2. That nested set reaches
    // all remaining observers before the outer one goes on, so third sees 1->2 ahead of 0->1.
    value.set(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 0->1", "first 1->2", "third 1->2", "third 0->1"}));
    EXPECT_EQ(value.get(), 2);
    EXPECT_EQ(value.observerCount(), 2u);
}

}  // namespace
