#pragma once

#include <gmock/gmock.h>

#include "engine/io/http_client.h"
#include "support/frames.h"

namespace qv::backend {

/// Sends the request and steps frames until its answer is in.
inline HttpResponse Fetch(HttpRequest request) {
    const HttpTransfer transfer = SendHttp(std::move(request));
    EXPECT_TRUE(test::StepUntil([&] { return transfer.IsDone(); }));
    return transfer.Value();
}

}  // namespace qv::backend
