#pragma once

#include <any>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Header fields in the order they were set; names compare without regard to letter case.
class HTTPHeaderFields {
public:
    // Sets the field, replacing any value it had.
    void setValue(const std::string& value, const std::string& field);
    // Adds to the field: a field that already has a value gets ", " and the new value appended.
    void addValue(const std::string& value, const std::string& field);
    void remove(const std::string& field);
    std::optional<std::string> value(const std::string& field) const;
    const std::vector<std::pair<std::string, std::string>>& all() const { return fields_; }
    bool empty() const { return fields_.empty(); }

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

// One part of a multipart/form-data body.
struct MultipartPart {
    std::string name;
    std::string data;
    std::string fileName;     // empty: a plain field
    std::string contentType;  // empty: none given
};

// One HTTP request as the client hands it to the transport.
class URLRequest {
public:
    URLRequest() = default;
    explicit URLRequest(std::string url) : url(std::move(url)) {}

    std::string url;
    std::string httpMethod = "GET";
    HTTPHeaderFields headers;
    std::string httpBody;
    // When not empty, the body is these parts as multipart/form-data (httpBody is not sent).
    std::vector<MultipartPart> multipartParts;
    double timeoutInterval = 60;
    // A reply body above this many bytes fails during the transfer; 0 leaves the transport's
    // limit (a larger value than that limit does not raise it).
    size_t maxReplyBytes = 0;
    // false: a redirect reply is delivered as it is, for the caller to follow (the web views).
    bool followsRedirects = true;

    void setValueForHTTPHeaderField(const std::string& value, const std::string& field) {
        headers.setValue(value, field);
    }
    void addValueForHTTPHeaderField(const std::string& value, const std::string& field) {
        headers.addValue(value, field);
    }
    std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const {
        return headers.value(field);
    }

    // The caller's object, held for the request's whole life and read back with the reply.
    void setUserData(std::any data) { userData_ = std::move(data); }
    const std::any& userData() const { return userData_; }

private:
    std::any userData_;
};
