-- Cuts an arch out of the block across the path. Each client of the room cuts it too, from its own copies of the
-- parts, and the cut comes out the same everywhere: walkers and balls meet the same arch on every screen.

local space = World.WorkSpace
local block, doorway, vault = space.ArchBlock, space.ArchDoorway, space.ArchVault
local helper = ScriptApiHelper

local arch = helper.QVMesh_NegateOperationForLua(block.QV___Guid, { doorway.QV___Guid, vault.QV___Guid }, World.Owner)
if arch == -1 then
    error("the arch could not be cut")
end

-- A union is centred on its own origin; the cut leaves the middle of its bounds where the block's was.
helper.SetWorldPositon(arch, block.Position, World.Owner)

-- The parts stay, so that a client that joins later can cut the arch as well, but nobody sees or meets them.
for _, source in ipairs({ block, doorway, vault }) do
    source.CanCollide = false
    source.Transparency = 0
end
print("The arch is cut.")
