#pragma once

#include "foundation/Value.h"
#include "foundation/XmlSaxParser.h"

#include <memory>
#include <string>

// What a success block receives: a JSON value (data type 1), an XML parser not yet run
// (data type 2 with text rebuilding off) or the raw bytes (data type 3, and handed-in requests).
struct IMHTTPReply {
    enum class Kind { None, JSON, XMLParser, Data };

    Kind kind = Kind::None;
    fd::Value json;                              // Kind::JSON: any JSON value
    std::shared_ptr<fd::XmlSaxParser> parser;    // Kind::XMLParser
    std::string data;                            // Kind::Data; also the XML bytes for Kind::XMLParser

    static IMHTTPReply none() { return {}; }
    static IMHTTPReply fromJSON(fd::Value value) {
        IMHTTPReply reply;
        reply.kind = Kind::JSON;
        reply.json = std::move(value);
        return reply;
    }
    static IMHTTPReply fromData(std::string bytes) {
        IMHTTPReply reply;
        reply.kind = Kind::Data;
        reply.data = std::move(bytes);
        return reply;
    }
    static IMHTTPReply fromXML(std::string bytes) {
        IMHTTPReply reply;
        reply.kind = Kind::XMLParser;
        reply.parser = std::make_shared<fd::XmlSaxParser>(bytes);
        reply.data = std::move(bytes);
        return reply;
    }

    bool isDictionary() const { return kind == Kind::JSON && json.is_object(); }
};
