#pragma once

#include "peers/http/server/HttpPeer.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace peer {

// The template site of the job categories: GET "/zp/category/categoryver.xml" answers the
// version file (<categoryver><ver>…</ver><url>…</url></categoryver>, the archive's address on
// the same peer), GET "/zp/category/categorys.zip" the zip archive, which holds the project's
// resources/publishing/categorys.xml unless a test gives another. Public files: no ticket
// needed. Thread-safe.
class TemplateService {
public:
    static constexpr const char* kVersionPath = "/zp/category/categoryver.xml";
    static constexpr const char* kArchivePath = "/zp/category/categorys.zip";
    static constexpr const char* kDefaultVersion = "20261201";

    TemplateService();
    ~TemplateService();
    TemplateService(const TemplateService&) = delete;
    TemplateService& operator=(const TemplateService&) = delete;

    void install(HttpPeer& peer);

    void setVersion(std::string version);
    // Replaces the archive (any bytes).
    void setArchive(std::string bytes);
    // The whole version file instead of the one made from the version (empty: made again).
    void setVersionFile(std::string xml);

    // A zip archive of the entries (name, content), deflated, in order.
    static std::string zipArchive(const std::vector<std::pair<std::string, std::string>>& entries);
    // The project's categorys.xml ("" when the resources are missing).
    static std::string bundledTemplates();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
