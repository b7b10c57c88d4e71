/*
 * Ties a constraint to its bodies, so that both list it and count each other as dynamic partners.
 */
#include "engine/physics/internal/constraint.h"

namespace qv::physics::internal {

void Constraint::Link(Rigid* a, Rigid* b) {
    Reconsider();
    // Must run while `a_` and `b_` still name the former bodies, whose counts it takes back.
    CountPartners(-1);
    for (Rigid* rigid : {a_, b_}) {
        if (rigid) std::erase(rigid->constraints, this);
    }
    a_ = a;
    b_ = b;
    for (Rigid* rigid : {a_, b_}) {
        if (rigid) rigid->constraints.push_back(this);
    }
    CountPartners(1);
    impulses = {};
    Reconsider();
}

void Constraint::CountPartners(int sign) const {
    if (a_ && b_) {
        a_->dynamicPartners += b_->IsDynamic() ? sign : 0;
        b_->dynamicPartners += a_->IsDynamic() ? sign : 0;
    }
}

void Constraint::Wake() const {
    for (Rigid* rigid : {a_, b_}) {
        if (rigid && enabled) rigid->Wake();
    }
}

void Constraint::Reconsider() const {
    for (Rigid* rigid : {a_, b_}) {
        if (rigid) rigid->Wake();
    }
    // A pair between the two bodies has a fixture on each, so reconsidering the body with fewer is
    // enough.
    if (joint && a_ && b_) {
        (a_->fixtures.size() < b_->fixtures.size() ? a_ : b_)->Reconsider();
    }
}

}  // namespace qv::physics::internal
