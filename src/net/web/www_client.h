#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/base/bytes.h"
#include "engine/scene/behaviour.h"
#include "net/web/www_param.h"

namespace qv {

/// Plain GET and POST for callers that only want the answer's bytes. Requests end with the component.
class WWWClient : public Behaviour {
public:
    using ResponseHandler = std::function<void(const std::optional<Bytes>&)>;

    /// The one made last, while it lives.
    static WWWClient* Current();

    /// After a network or HTTP error the handler gets no bytes. With an empty address it is not called.
    void Get(const std::string& url, const WWWParam& param, ResponseHandler handler);
    /// The handler is called only on success.
    void Post(const std::string& url, Bytes body, ResponseHandler handler);

private:
    void OnCreate() override;
};

}  // namespace qv
