#pragma once

#include "connection/manager/IMSocketDelegates.h"

#include <memory>
#include <string>

// Asks the messaging server for the service team's latest message, keeps a new one in the
// team-message table, and builds the page of all stored team messages.
class IMTesselTeamProxy : public IMSocketTesselTeamProtocol,
                          public std::enable_shared_from_this<IMTesselTeamProxy> {
public:
    static std::shared_ptr<IMTesselTeamProxy> create();

    std::string htmlStart;
    std::string htmlEnd;

    void initTesselMsg();
    void tesselTeamSuccess(const IMTesselTeamRespModel& resp) override;
    // The page: htmlStart, every stored body newest first (each cut to the allow-list),
    // htmlEnd; "" when none is stored. Marks every stored message read.
    std::string checkTesselTeamMsgs();

    static const std::string& pageStart();
    static const std::string& pageEnd();

private:
    IMTesselTeamProxy() = default;
};
