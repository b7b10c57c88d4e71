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

double SignInThrottle::WaitAfter(const Failures& failures, Limit limit) {
    if (failures.count < limit.free) return 0;
    return std::min(limit.longest, kFirstWait * std::exp2(std::min(failures.count - limit.free, kMostDoublings)));
}

double SignInThrottle::Remaining(Failures& failures, Limit limit, double now) {
    const double wait = WaitAfter(failures, limit);
    if (now - failures.latest > wait + kMemory) failures = {};
    return failures.count < limit.free ? 0 : std::max(0.0, failures.latest + wait - now);
}

void SignInThrottle::Count(Failures& failures, double now) {
    ++failures.count;
    failures.latest = now;
}

void SignInThrottle::TakeBack(std::map<std::string, Failures>& records, const std::string& key) {
    if (const auto found = records.find(key); found != records.end() && found->second.count > 0) {
        --found->second.count;
    }
}

bool SignInThrottle::IsKnown(const std::string& account, const std::string& address) const {
    const auto known = knownAddresses_.find(account);
    return known != knownAddresses_.end() && std::ranges::find(known->second, address) != known->second.end();
}

double SignInThrottle::Begin(const std::string& account, const std::string& address) {
    const double now = Clock::RealTime();
    const std::lock_guard lock(mutex_);
    ForgetOld(now);
    Failures& pair = ofPair_[{account, address}];
    Failures& all = ofAddress_[address];
    double wait = std::max(Remaining(pair, {kFreeFailures, kLongestWait}, now),
                           Remaining(all, {kFreeFailuresOfAddress, kLongestWait}, now));
    // Only the addresses that are new to the account share its wait; the owner's own skip it.
    Failures* ofAccount = IsKnown(account, address) ? nullptr : &ofAccount_[account];
    if (ofAccount) wait = std::max(wait, Remaining(*ofAccount, {kFreeFailuresOfAccount, kLongestWaitOfAccount}, now));
    if (wait > 0) return wait;
    Count(pair, now);
    Count(all, now);
    if (ofAccount) Count(*ofAccount, now);
    return 0;
}

void SignInThrottle::Succeeded(const std::string& account, const std::string& address) {
    const std::lock_guard lock(mutex_);
    ofPair_.erase({account, address});
    // The attempt was counted against the address, and the account unless the address was its own, until it proved
    // right; the failures before it stay.
    TakeBack(ofAddress_, address);
    std::deque<std::string>& known = knownAddresses_[account];
    if (const auto at = std::ranges::find(known, address); at != known.end()) {
        known.erase(at);
    } else {
        TakeBack(ofAccount_, account);
    }
    known.push_front(address);
    if (known.size() > kKnownAddresses) known.pop_back();
}

double SignInThrottle::BeginSignUp(const std::string& address) {
    const double now = Clock::RealTime();
    const std::lock_guard lock(mutex_);
    ForgetOld(now);
    Failures& signUps = signUps_[address];
    if (const double wait = Remaining(signUps, {kFreeSignUps, kLongestWait}, now); wait > 0) return wait;
    Count(signUps, now);
    return 0;
}

void SignInThrottle::ForgetOld(double now) {
    const auto forget = [now](auto& records, Limit limit) {
        if (records.size() <= kManyRecords) return;
        std::erase_if(records, [&](const auto& each) {
            return now - each.second.latest > WaitAfter(each.second, limit) + kMemory;
        });
    };
    forget(ofPair_, {kFreeFailures, kLongestWait});
    forget(ofAddress_, {kFreeFailuresOfAddress, kLongestWait});
    forget(ofAccount_, {kFreeFailuresOfAccount, kLongestWaitOfAccount});
    forget(signUps_, {kFreeSignUps, kLongestWait});
}

}  // namespace qv::backend
