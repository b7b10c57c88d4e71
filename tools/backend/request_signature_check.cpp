/*
 * Recomputes the signature over the request's parameters and compares it with the one sent,
 * through `IsSameSecret` rather than `==`.
 */
#include "backend/request_signature_check.h"

#include "core/helpers/request_signature.h"
#include "core/helpers/secrets.h"

namespace qv::backend {

bool IsSigned(const Request& request, std::string_view key) {
    const std::vector<std::pair<std::string, std::string>> fields(request.params.begin(), request.params.end());
    const std::string sign = request.Param("sign");
    return IsSameSecret(sign, RequestSignature(fields, key));
}

}  // namespace qv::backend
