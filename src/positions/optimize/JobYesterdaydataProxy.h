/*
 * Declares the proxy that fetches yesterday's counts and the delegate through which it answers. A
 * caller makes the proxy with init, sets the delegate and then calls getYesterdaydata, because a
 * reply that finds no delegate is dropped.
 */
#pragma once

#include "net/JobRequestBaseProxy.h"

#include <memory>
#include <string>

// Both methods have empty bodies, so a listener overrides just those it needs.
class JobYesterdaydataDelegate {
public:
    virtual ~JobYesterdaydataDelegate() = default;
    // The counts as the reply gives them (a number or a text).
    virtual void yesterdaydataRequestOnSuccessAndDelivernums(const fd::Value& browsnums, const fd::Value& delivernums) {
        (void)browsnums, (void)delivernums;
    }
    virtual void yesterdaydataRequestOnFailure(const std::string& message) { (void)message; }
};

// Yesterday's views of the employer's posts and applications received.
class JobYesterdaydataProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobYesterdaydataProxy> {
public:
    static constexpr const char* kPath = "/doduzor/forwarding/yesterdaydata";

    static std::shared_ptr<JobYesterdaydataProxy> init();
    void setYesterdaydataDelegate(std::weak_ptr<JobYesterdaydataDelegate> d) { yesterdaydataDelegate = std::move(d); }

    void getYesterdaydata();

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    std::shared_ptr<JobRequestBaseProxy> request;
    std::string yesterdaydataUrl;
    // Held weakly, so the proxy does not keep its listener alive, and a listener may own the proxy
    // without a cycle.
    std::weak_ptr<JobYesterdaydataDelegate> yesterdaydataDelegate;

private:
    JobYesterdaydataProxy() = default;
};
