#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace qv::backend {

/// Slows the guessing of passwords. Each sign-in counts as failed until it succeeds, so that guesses sent all at once
/// count as well; after a few failures in a row the next attempt must wait, twice as long after each further one, up
/// to a bound. Failures count per account and address together, so that a stranger's guesses never keep the owner of
/// an account out, and per address alone, more loosely, so that one address cannot try one account after another.
/// Times come from the clock that tests drive. Any thread.
class SignInThrottle {
public:
    /// Failures of one account from one address before the first wait, and of one address over every account.
    static constexpr int kFreeFailures = 5;
    static constexpr int kFreeFailuresOfAddress = 50;
    /// Seconds of the first wait, and of the longest.
    static constexpr double kFirstWait = 1;
    static constexpr double kLongestWait = 300;
    /// Seconds after which failures that have waited out their wait are forgotten.
    static constexpr double kMemory = 900;

    /// Seconds until `address` may try `account`; 0 lets it now, and counts the attempt as failed until `Succeeded`.
    double Begin(const std::string& account, const std::string& address);
    /// Forgets the failures of that account from that address, and takes back the attempt from the address's.
    void Succeeded(const std::string& account, const std::string& address);

private:
    struct Failures {
        int count = 0;
        /// When the latest began, in seconds of the clock.
        double latest = 0;
    };

    /// Seconds after the latest failure until the next attempt; 0 while `free` failures have not been used up.
    static double WaitAfter(const Failures& failures, int free);
    /// Seconds from `now` until that wait is over; forgets the failures first once they are past remembering.
    static double Remaining(Failures& failures, int free, double now);
    /// Drops the records that are past remembering, once there are many.
    void ForgetOld(double now);

    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Failures> ofPair_;
    std::map<std::string, Failures> ofAddress_;
};

}  // namespace qv::backend
