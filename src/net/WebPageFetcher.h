#pragma once

#include "ui/WebPageLoader.h"

// The web views' pages over the app's HTTP engine (HttpTransport): certificates verified as
// for every request (the local peers' own authority only for their origins), replies no
// larger than the app's limit, failures with the engine's codes. A redirect comes back as it is:
// the web view follows it.
class WebPageFetcher : public ui::WebPageLoader {
public:
    Id start(const ui::WebPageRequest& request, Handlers handlers) override;
    void cancel(Id id) override;
};
