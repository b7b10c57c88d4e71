/*
 * Registers the attachment, face and special suit entity classes, each under its own class index,
 * in a single call.
 */
#include "characters/appearance/register_classes.h"

#include "characters/appearance/attachment.h"
#include "characters/appearance/face.h"
#include "characters/appearance/special_suit.h"

namespace qv {

void RegisterAppearanceClasses() {
    RegisterEntityClass<QVAttachment>(QVAttachmentIndex);
    RegisterEntityClass<QVFace>(QVFaceIndex);
    RegisterEntityClass<QVSpecialsuit>(QVSpecialsuitIndex);
}

}  // namespace qv
