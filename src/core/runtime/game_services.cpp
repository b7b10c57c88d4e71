#include "core/runtime/game_services.h"

namespace qv {

QVGameLoadingService& QVGameLoadingService::sharedInstance() {
    static QVGameLoadingService service;
    return service;
}

QVGameMainPlayerService& QVGameMainPlayerService::sharedInstance() {
    static QVGameMainPlayerService service;
    return service;
}

}  // namespace qv
