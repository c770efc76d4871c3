#pragma once

#include "foundation/ValueFwd.h"

#include <functional>
#include <string>

// Sends the modification of a published vacancy for the edit screen: POST "/tessel/commonmodify"
// on the recruiting publish host. Unlike the normal form's sender it fills missing district
// fields, posts no notification and writes no flag. The block runs once, on the main thread.
class JobPubEditProxy {
public:
    // The reply's result (a text instead on failures without one), the message to show and
    // whether the server accepted the change.
    using Block = std::function<void(const fd::Value& result, const std::string& message, bool success)>;

    static constexpr const char* kModifyPath = "/tessel/commonmodify";

    // `params` is changed in place: a missing "localid" takes "cityid", a missing "circleid"
    // then "localid". The description goes with each "%" written "%25"; "source",
    // "PostSourceID" and "appmac" are added to what is sent.
    void reqJobEditUpdateWithParamReqBlock(fd::Value& params, Block block);

    // How the reply reads (top-level resultcode, resultmsg and result).
    static void answer(const fd::Value& reply, const Block& block);
};
