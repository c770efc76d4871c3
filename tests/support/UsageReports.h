#pragma once

#include "net/report/IMReport.h"
#include "foundation/RunLoop.h"

// The usage reporter hands each batch to the main loop to send: it goes (and is answered) while
// the test's peer still runs, before the next test resets the loop; a batch dropped there would
// leave the reporter uploading for good, and every later test waiting for it.
inline void settleTestUsageReports() {
    auto& reporter = IMReport::shareIntance();
    fd::RunLoop::main().runUntil([&] {
        reporter.waitForQueue();
        return !reporter.isUploading();
    });
}
