/*
 * Enters four entity classes in the class table and points four avatar hooks at functions of
 * BodySizeFitting, so that avatar code reaches the fitting through those slots. The module hands
 * on this registration as its `classes` step and the cloth listener as its `connect` step.
 */
#include "characters/appearance/appearance_module.h"

#include "characters/appearance/accessory.h"
#include "characters/appearance/attachment.h"
#include "characters/appearance/body_size_fitting.h"
#include "characters/appearance/cloth_helper.h"
#include "characters/appearance/face.h"
#include "characters/appearance/special_suit.h"
#include "characters/avatar/avatar_hooks.h"

namespace qv {

void RegisterAppearanceClasses() {
    RegisterEntityClass<QVAccessory>();
    RegisterEntityClass<QVAttachment>();
    RegisterEntityClass<QVFace>();
    RegisterEntityClass<QVSpecialsuit>();
    AvatarHooks& avatars = AvatarHooks::Get();
    // Plain assignments: running this again puts the same functions in place.
    avatars.fitToBodySize = BodySizeFitting::FitAvatar;
    avatars.fitHooksToBodySize = BodySizeFitting::AdjustHookWithOriginalSize;
    avatars.fitHookToBodySize = BodySizeFitting::AdjustHookSingleWithOriginalSize;
    avatars.revertHookSize = BodySizeFitting::RevertHookWitOriginalSize;
}

Module AppearanceModule() {
    return {.classes = RegisterAppearanceClasses, .connect = ClothHelper::ListenForTemplateCreation};
}

}  // namespace qv
