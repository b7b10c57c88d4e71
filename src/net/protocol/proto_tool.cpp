/*
 * Decodes P2C_TransferMsg2 here because the header only forward-declares that record.
 */
#include "net/protocol/proto_tool.h"

#include "net/protocol/records/room_connection.h"

namespace qv::ProtoTool {

proto::P2C_TransferMsg2 GetStruct(ByteView data) {
    return GetStruct<proto::P2C_TransferMsg2>(data);
}

}  // namespace qv::ProtoTool
