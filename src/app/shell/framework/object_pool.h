#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/runtime/log_service.h"

namespace qv {

/// A stack of released elements for their owner to take again. It never makes one: the owner makes them, counts them
/// in `countAll` and hands them back with `Release`.
template <class T>
class ObjectPool {
public:
    using Action = std::function<void(T&)>;

    explicit ObjectPool(Action onGet = {}, Action onRelease = {})
        : m_ActionOnGet(std::move(onGet)), m_ActionOnRelease(std::move(onRelease)) {}

    /// All the elements of the owner, released or not; the owner keeps it.
    int32_t countAll = 0;
    int32_t countInactive() const { return static_cast<int32_t>(m_Stack.size()); }
    int32_t countActive() const { return countAll - countInactive(); }

    /// The element released last. Throws std::out_of_range on an empty pool, which has nothing to give.
    T Get() {
        if (m_Stack.empty()) throw std::out_of_range("the pool has no released element");
        T element = std::move(m_Stack.back());
        m_Stack.pop_back();
        if (m_ActionOnGet) m_ActionOnGet(element);
        return element;
    }

    /// Takes the element back. One that is on top already is pushed again, with an error in the log.
    void Release(T element) {
        if (!m_Stack.empty() && m_Stack.back() == element) {
            LogService::LogError("Internal error. Trying to destroy object that is already released to pool.");
        }
        if (m_ActionOnRelease) m_ActionOnRelease(element);
        m_Stack.push_back(std::move(element));
    }

private:
    std::vector<T> m_Stack;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
};

}  // namespace qv
