#pragma once

#include <deque>
#include <exception>
#include <memory>

namespace qv {

/// Plain records that are made and dropped often, kept for reuse. It has no bound and resets nothing: whoever takes
/// an instance sets every field it uses, and empties the lists of one before giving it back. Main thread only.
template <class T>
class SimpleObjectPool {
public:
    /// The instance that has waited longest, or a new one; null if making one throws.
    std::unique_ptr<T> GetObject() {
        if (!unUseBuffer_.empty()) {
            std::unique_ptr<T> instance = std::move(unUseBuffer_.front());
            unUseBuffer_.pop_front();
            return instance;
        }
        try {
            return std::make_unique<T>();
        } catch (const std::exception&) {
            return nullptr;
        }
    }

    /// Keeps the instance, as it is, for a later `GetObject`.
    void Release(std::unique_ptr<T> instance) {
        if (instance) unUseBuffer_.push_back(std::move(instance));
    }

    /// Forgets every waiting instance.
    void Clear() { unUseBuffer_.clear(); }

    /// How many instances wait.
    size_t Count() const { return unUseBuffer_.size(); }

private:
    std::deque<std::unique_ptr<T>> unUseBuffer_;
};

}  // namespace qv
