#pragma once

#include "net/HttpError.h"

#include <string>

// Receives XML replies as rebuilt text. Both methods are optional: the defaults do nothing.
class IMXMLParserDelegate {
public:
    virtual ~IMXMLParserDelegate() = default;
    virtual void loadXMLComplate(const std::string& xml) { (void)xml; }
    virtual void loadXMLError(const HttpError& error) { (void)error; }
};
