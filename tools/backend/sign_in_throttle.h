#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace qv::backend {

/// Slows the guessing of passwords. Each sign-in counts as failed until it succeeds, so that guesses sent all at once
/// count as well; after a few failures in a row the next attempt must wait, twice as long after each further one, up
/// to a bound. Failures count per account and address together, so that a stranger's guesses never keep the owner of
/// an account out, and per address alone, more loosely, so that one address cannot try one account after another.
/// Failures of one account from every address it has never signed in from count together too, more loosely still and
/// with a shorter bound, so that guesses spread over many addresses are slowed as well; an address from which the
/// account has signed in before skips that wait, so that strangers cannot lock the owner out. Sign-ups count per
/// address in the same way, each one until it is forgotten. Times come from the clock that tests drive. Any thread.
class SignInThrottle {
public:
    /// Failures of one account from one address before the first wait, of one address over every account, and of one
    /// account from the addresses that it has never signed in from.
    static constexpr int kFreeFailures = 5;
    static constexpr int kFreeFailuresOfAddress = 50;
    static constexpr int kFreeFailuresOfAccount = 25;
    /// Sign-ups of one address before the first wait.
    static constexpr int kFreeSignUps = 10;
    /// Seconds of the first wait, and of the longest; the account's own wait is kept shorter, since its owner may
    /// meet it at an address that is new to the account.
    static constexpr double kFirstWait = 1;
    static constexpr double kLongestWait = 300;
    static constexpr double kLongestWaitOfAccount = 60;
    /// Seconds after which failures that have waited out their wait are forgotten.
    static constexpr double kMemory = 900;
    /// Addresses that an account has signed in from and that are remembered, the latest first.
    static constexpr size_t kKnownAddresses = 16;

    /// Seconds until `address` may try `account`; 0 lets it now, and counts the attempt as failed until `Succeeded`.
    double Begin(const std::string& account, const std::string& address);
    /// Forgets the failures of that account from that address, takes back the attempt from the address's and the
    /// account's, and remembers the address as one that the account signs in from.
    void Succeeded(const std::string& account, const std::string& address);
    /// Seconds until `address` may sign up another account; 0 lets it now, and counts the sign-up.
    double BeginSignUp(const std::string& address);

private:
    struct Failures {
        int count = 0;
        /// When the latest began, in seconds of the clock.
        double latest = 0;
    };
    /// How many failures are free, and how long the wait after them may grow.
    struct Limit {
        int free;
        double longest;
    };

    /// Seconds after the latest failure until the next attempt; 0 while the free failures have not been used up.
    static double WaitAfter(const Failures& failures, Limit limit);
    /// Seconds from `now` until that wait is over; forgets the failures first once they are past remembering.
    static double Remaining(Failures& failures, Limit limit, double now);
    static void Count(Failures& failures, double now);
    /// Takes back one attempt that proved right.
    static void TakeBack(std::map<std::string, Failures>& records, const std::string& key);
    bool IsKnown(const std::string& account, const std::string& address) const;
    /// Drops the records that are past remembering, once there are many.
    void ForgetOld(double now);

    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Failures> ofPair_;
    std::map<std::string, Failures> ofAddress_;
    std::map<std::string, Failures> ofAccount_;
    std::map<std::string, Failures> signUps_;
    std::map<std::string, std::deque<std::string>> knownAddresses_;
};

}  // namespace qv::backend
