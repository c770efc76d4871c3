#pragma once

#include "net/unitparam/IMUnitParamModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMUnitParamProxyDelegate {
public:
    virtual ~IMUnitParamProxyDelegate() = default;
    // The message is always none.
    virtual void unitParamRespSucceedMessage(const std::vector<std::shared_ptr<IMUnitParamModel>>& models,
                                             const std::optional<std::string>& message) {
        (void)models, (void)message;
    }
    virtual void unitparamRespFailedMessage(int64_t code, const std::optional<std::string>& message) {
        (void)code, (void)message;
    }
};

// Fetches the unit parameters of one posting category.
class IMUnitParamProxy {
public:
    std::weak_ptr<IMUnitParamProxyDelegate> delegate;

    // An empty id sends nothing.
    void getUnitParamByCid(const std::string& categoryId);
};
