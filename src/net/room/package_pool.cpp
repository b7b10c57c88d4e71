/*
 * Keeps released packages on one stack behind a mutex, from which `Package::Event` and
 * `Package::Message` draw before setting the fields of their kind.
 */
#include "net/room/package_pool.h"

#include <mutex>
#include <vector>

namespace qv::PackagePool {
namespace {

struct Stack {
    std::mutex mutex;
    std::vector<Package> packages;
};

Stack& TheStack() {
    // Built on first use, which the language makes safe when several threads arrive at once.
    static Stack stack;
    return stack;
}

}  // namespace

Package Get() {
    Stack& stack = TheStack();
    const std::scoped_lock lock(stack.mutex);
    // An empty stack yields a new package, so a producer never waits for a release. There is no
    // upper limit: 500 packages out at once are 500 on the stack after their release.
    if (stack.packages.empty()) return {};
    Package package = std::move(stack.packages.back());
    stack.packages.pop_back();
    return package;
}

void Release(Package package) {
    package.data = {};
    Stack& stack = TheStack();
    const std::scoped_lock lock(stack.mutex);
    stack.packages.push_back(std::move(package));
}

size_t Count() {
    Stack& stack = TheStack();
    const std::scoped_lock lock(stack.mutex);
    return stack.packages.size();
}

}  // namespace qv::PackagePool

namespace qv {

Package Package::Event(ConnectStatus status, std::shared_ptr<ConnectState> connectData) {
    Package package = PackagePool::Get();
    package.isData = false;
    package.connect = status;
    package.connectData = std::move(connectData);
    return package;
}

Package Package::Message(int32_t msgId, Bytes data, uint32_t conv) {
    Package package = PackagePool::Get();
    package.isData = true;
    package.msgId = msgId;
    package.data = std::move(data);
    package.conv = conv;
    return package;
}

}  // namespace qv
