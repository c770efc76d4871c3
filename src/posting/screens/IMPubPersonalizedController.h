#pragma once

#include "foundation/Value.h"
#include "widgets/IMBaseViewController.h"

#include <memory>

class IMPubControlProtocol;

// The base of the choosers a form control opens: the control and the data handed over.
class IMPubPersonalizedController : public IMBaseViewController {
public:
    std::string typeName() const override { return "IMPubPersonalizedController"; }
    std::shared_ptr<IMPubControlProtocol> sender;
    fd::Value pubDictionary = fd::Value::object();

    void initWithSenderAndDictionary(const std::shared_ptr<IMPubControlProtocol>& control, const fd::Value& dictionary);
};
