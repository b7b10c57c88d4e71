// The row types that need more than a list of columns.

#include "core/runtime/tables/avatar_rows.h"
#include "core/runtime/tables/environment_rows.h"
#include "core/runtime/tables/text_rows.h"

namespace qv::config {

std::string Languages::GetLanguege(int32_t column) const {
    switch (column) {
        case 1: return ChineseText;
        case 2: return EngLishText;
        case 3: return TraditionalText;
        default: return {};
    }
}

void BodyPartAddMotor6DAndAttachmentConfig::Deserialize(std::string_view line) {
    std::string attachments;
    RowReader(line).Read(Id, Name, Motor6DName, Motor6DPart0, Motor6DPart1, attachments);
    list = cell::CommaTexts(attachments);
    AttachmentName = cell::CommaList(attachments);
}

void SaveOldAvatar::Deserialize(std::string_view line) {
    static int32_t rowsRead = 0;
    Id = rowsRead++;
    RowReader cells(line);
    cells.Read(Name);
    for (Vector3* vector : {&Position, &Rotation}) {
        if (cells.CellsLeft() >= 3) {
            cells.Read(vector->x, vector->y, vector->z);
        }
    }
}

void TerrainMaterialInfoConfig::Deserialize(std::string_view line) {
    RowReader(line).Read(kRestOptional, As(ID, cell::Tolerant<int32_t>), Name, TextureName,
                         As(DefaultMeshType, cell::Tolerant<int32_t>), SmoothMesh, IrregularMesh, RegularMesh,
                         Description, As(Horizontal, cell::Tolerant<float>), As(Vertical, cell::Tolerant<float>));
}

}  // namespace qv::config
