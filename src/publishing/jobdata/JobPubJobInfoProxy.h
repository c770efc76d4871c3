#pragma once

#include "foundation/ValueFwd.h"

#include <functional>
#include <optional>
#include <string>

// Job data from the web API: one published vacancy (or the account's most recent one) and
// the last publication's place and welfare, both in the respData envelope. Job posting's
// class, kept here because the message hub (below job posting) asks it for the latest
// vacancy. Each block runs once, on the main thread.
class JobPubJobInfoProxy {
public:
    // The reply's result (a dictionary callers may change, or null) and whether it succeeded.
    using Block = std::function<void(const fd::Value& result, bool success)>;

    static constexpr const char* kJobInfoPath = "/doduzor/forwarding/getlastedinfo";
    static constexpr const char* kLastPublishPath = "/doduzor/forwarding/batchpublishaddress";

    // GET; "infoid" only when a job id is given (without one the server answers with the
    // account's most recent vacancy).
    void reqJobinfoWithBlockJobId(Block block, std::optional<std::string> jobId);
    // POST with no parameters.
    void reqLastJobinfoWithBlock(Block block);

    // How both replies read: the envelope's respCode (missing counts as 0), respData a JSON
    // text whose resultcode must be 0.
    static void answer(const fd::Value& reply, const Block& block);
};
