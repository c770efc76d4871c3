/*
 * Records what a position proxy tells its delegate as ordered lines of text, and adds the position
 * list and fast-hire services to the publishing fixture. Both services install on the base
 * fixture's `http` peer, so a test can read back what was asked of either by its path. The helpers
 * turn a sent request and a menu row's user data into plain strings that a test can compare.
 */
#pragma once

#include "tests/publishing/PublishFixture.h"

#include "peers/http/publishing/FastHireService.h"
#include "peers/http/publishing/PositionListService.h"
#include "positions/requests/JobPositionMgrProxy.h"
#include "tests/support/PairValue.h"
#include "widgets/menu/IMPullDownMenu.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

// What a position proxy told its owner, in order ("list 7", "refresh [30001]", "success
// setgood 设置精品成功", "error refresh 不能刷新", "recharge", "menus 2").
struct PositionsRecorder : JobPositionMgrProxyDelegate {
    std::vector<std::string> events;
    PositionList list;
    MenuList menus;
    fd::Value ids;

    void reqPositionListSuccess(const PositionList& got) override {
        list = got;
        events.push_back("list " + std::to_string(got.size()));
    }
    void reqPositionTypeSuccess(const MenuList& got) override {
        menus = got;
        events.push_back("menus " + std::to_string(got.size()));
    }
    void reqPositionRefreshSuccess(const fd::Value& got) override {
        ids = got;
        events.push_back("refresh " + got.dump());
    }
    void reqPositionSuccessWithDataType(const std::string& message, const std::string& tag) override {
        events.push_back("success " + tag + " " + message);
    }
    void reqPositionErrorWithDataType(const std::string& message, const std::string& tag) override {
        events.push_back("error " + tag + " " + message);
    }
    void PayQvRecharge() override { events.push_back("recharge"); }
};

// The publishing fixture with the position list and fast-hire services on its peer.
class PositionsTest : public PublishTest {
protected:
    void SetUp() override {
        // The base comes first: the services below need its `http` address and the `publish`
        // object.
        PublishTest::SetUp();
        positions = std::make_unique<peer::PositionListService>(http.baseUrl());
        positions->install(http);
        fastHire = std::make_unique<peer::FastHireService>(*publish);
        fastHire->setPageBase(http.baseUrl());
        fastHire->install(http);
    }

    std::vector<std::pair<std::string, std::string>> lastSent(const std::string& path) const {
        // Only the latest request to the path is read. An empty result can mean that nothing was
        // sent as well as a request without parameters.
        auto sent = http.requestsTo(path);
        if (sent.empty()) return {};
        return sent.back().method == "POST" ? sent.back().formPairs() : sent.back().queryPairs();
    }

    // A menu row's user data as "key=value"; "-" for none.
    static std::string menuData(const IMPullDownMenuItem& item, size_t index) {
        if (!item.userDataArray || index >= item.userDataArray->size()) return "-";
        // The pointer form of any_cast gives null for another type instead of throwing, so a
        // foreign value reads as "?" while a missing one reads as "-".
        const auto* value = std::any_cast<fd::Value>(&(*item.userDataArray)[index]);
        if (!value) return "?";
        return value->at("key").get<std::string>() + "=" + value->at("value").get<std::string>();
    }

    std::unique_ptr<peer::PositionListService> positions;
    std::unique_ptr<peer::FastHireService> fastHire;
};
