#pragma once
#include "foundation/Value.h"
#include <functional>
#include <string>

// What the registration and recovery requests share: the passport's address, the device
// identifier sent as a parameter and a header, and the reading of the code envelope.
namespace passportrequests {

using Reply = std::function<void(const fd::Value& json, bool transportOk)>;

// "source" = "app-ios" and "imei" added to the parameters.
fd::Value withDevice(fd::Value parameters);
// Sends to the passport's base address + path; the reply is JSON or null. Reply bodies are
// never logged.
void sendJson(const std::string& method, const std::string& path, const fd::Value& parameters, Reply reply);
// The envelope's "code" as a 32-bit integer, when there is one (number or numeric text).
std::optional<int> codeOf(const fd::Value& json);
// The envelope's "msg" as a value (null when absent).
fd::Value messageOf(const fd::Value& json);
// Calls the block on the main queue, after the caller has returned.
void later(std::function<void()> fn);

}  // namespace passportrequests
