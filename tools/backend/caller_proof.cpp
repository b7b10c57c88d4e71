/*
 * Checks a request's "key" parameter against a secret through `IsSameSecret`.
 */
#include "backend/caller_proof.h"

#include "core/helpers/secrets.h"

namespace qv::backend {

bool ShowsKey(const Request& request, const std::string& key) {
    return IsSameSecret(request.Param("key"), key);
}

}  // namespace qv::backend
