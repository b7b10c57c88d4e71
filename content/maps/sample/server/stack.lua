-- Says once when the stack of crates has been knocked over: when its top crate has fallen below its starting height.

local stack = World.WorkSpace.Stack
local top
for _, crate in ipairs(stack:GetChildren()) do
    if not top or crate.Position.y > top.Position.y then top = crate end
end
local height = top.Position.y

while top.Position.y > height - 1 do
    wait(0.5)
end
print("The stack is down!")
