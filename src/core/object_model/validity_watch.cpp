/*
 * Keeps a single listener as a plain function pointer and calls it synchronously; while it is
 * null, notifications do nothing.
 */
#include "core/object_model/validity_watch.h"

namespace qv::ValidityWatch {
namespace {

Listener listening = nullptr;

}  // namespace

void Listen(Listener listener) {
    listening = listener;
}

void Notify(const QVEntity& entity, bool becomesValid) {
    if (listening) listening(entity, becomesValid);
}

}  // namespace qv::ValidityWatch
