#include "backend/sign_in_throttle.h"

#include <algorithm>
#include <cmath>

#include "engine/tasks/clock.h"

namespace qv::backend {
namespace {

/// Records kept before the old ones are looked for: each took a password hash to make, so they grow slowly.
constexpr size_t kManyRecords = 10'000;
/// Doubling past this would take the wait beyond any bound that it is kept under.
constexpr int kMostDoublings = 30;

}  // namespace

double SignInThrottle::WaitAfter(const Failures& failures, int free) {
    if (failures.count < free) return 0;
    return std::min(kLongestWait, kFirstWait * std::exp2(std::min(failures.count - free, kMostDoublings)));
}

double SignInThrottle::Remaining(Failures& failures, int free, double now) {
    const double wait = WaitAfter(failures, free);
    if (now - failures.latest > wait + kMemory) failures = {};
    return failures.count < free ? 0 : std::max(0.0, failures.latest + wait - now);
}

double SignInThrottle::Begin(const std::string& account, const std::string& address) {
    const double now = Clock::RealTime();
    const std::lock_guard lock(mutex_);
    ForgetOld(now);
    Failures& pair = ofPair_[{account, address}];
    Failures& all = ofAddress_[address];
    const double wait = std::max(Remaining(pair, kFreeFailures, now), Remaining(all, kFreeFailuresOfAddress, now));
    if (wait > 0) return wait;
    for (Failures* failures : {&pair, &all}) {
        ++failures->count;
        failures->latest = now;
    }
    return 0;
}

void SignInThrottle::Succeeded(const std::string& account, const std::string& address) {
    const std::lock_guard lock(mutex_);
    ofPair_.erase({account, address});
    // The attempt was counted against the address too, until it proved right.
    if (const auto all = ofAddress_.find(address); all != ofAddress_.end() && all->second.count > 0) {
        --all->second.count;
    }
}

void SignInThrottle::ForgetOld(double now) {
    const auto forget = [now](auto& records, int free) {
        if (records.size() <= kManyRecords) return;
        std::erase_if(records, [&](const auto& each) {
            return now - each.second.latest > WaitAfter(each.second, free) + kMemory;
        });
    };
    forget(ofPair_, kFreeFailures);
    forget(ofAddress_, kFreeFailuresOfAddress);
}

}  // namespace qv::backend
