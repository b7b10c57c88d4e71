#include "core/object_model/entity_components.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace qv {

EntityComponents::~EntityComponents() {
    if (!shared_) delete[] own_;
}

void EntityComponents::Add(QVComponent& component) {
    if (shared_ || count_ == capacity_) Own(std::max<size_t>(count_ * 2, 8));
    own_[count_++] = &component;
}

void EntityComponents::Remove(const QVComponent& component) {
    // Members end in the reverse of their construction, so the one that leaves is nearly always the last.
    if (count_ != 0 && (*this)[count_ - 1] == &component) {
        --count_;
        return;
    }
    if (shared_) Own(count_);
    QVComponent** const end = own_ + count_;
    QVComponent** const found = std::find(own_, end, &component);
    if (found == end) return;
    std::copy(found + 1, end, found);
    --count_;
}

std::ptrdiff_t EntityComponents::OffsetOf(size_t index) const {
    const auto* self = reinterpret_cast<const char*>(this);
    return reinterpret_cast<const char*>((*this)[index]) - self;
}

void EntityComponents::Share(std::span<const std::ptrdiff_t> layout) {
    assert(layout.size() == count_);
    if (!shared_) delete[] own_;
    layout_ = layout.data();
    shared_ = true;
    capacity_ = 0;
}

QVComponent* EntityComponents::At(std::ptrdiff_t offset) const {
    return reinterpret_cast<QVComponent*>(const_cast<char*>(reinterpret_cast<const char*>(this)) + offset);
}

void EntityComponents::Own(size_t capacity) {
    capacity = std::min<size_t>(std::max<size_t>(capacity, count_ + 1), std::numeric_limits<uint16_t>::max());
    auto* entries = new QVComponent*[capacity];
    for (size_t index = 0; index < count_; ++index) entries[index] = (*this)[index];
    if (!shared_) delete[] own_;
    own_ = entries;
    capacity_ = static_cast<uint16_t>(capacity);
    shared_ = false;
}

}  // namespace qv
