#pragma once

#include "core/object_model/entity.h"
#include "core/object_model/hierarchy/root_obj_service.h"

namespace qv {

/// In Studio, gives a root the name under which the editor shows its class.
void NameRootForEditor(QVEntity& root);

/// The base of the class of a framework root: it cannot be destroyed or copied, and once it is deserialised it is its
/// world's root of that type, and awake.
template <FrameWorkType kType, class Base = QVEntity>
class FrameworkRoot : public Base {
public:
    void OnConstructed() override {
        Base::OnConstructed();
        this->IsCannotDestory = true;
        this->GoTree.SetServiceType(kType);
    }

    void OnEntityDeserializered() override {
        NameRootForEditor(*this);
        Base::OnEntityDeserializered();
        RootObjService::SetRootEntity(*this, this->owner);
        this->IsRootService = true;
        OnRootEntered();
    }

    bool IsCloneable() const override { return false; }

protected:
    /// The last step of entering the world.
    virtual void OnRootEntered() { this->Awake(); }
};

}  // namespace qv
