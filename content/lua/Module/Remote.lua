-- Event objects: calls with arguments between the scripts of one side, or of client and server.
--
-- A call travels as the text "QV" and a JSON array: the event object's GUID, then the arguments. A boolean or a string
-- stands as it is; any other value is an array that starts with the name of its type.

local EventManager = require("Module.EventManager")
local Objects = require("Module.Objects")
local json = require("cjson.safe")

local PREFIX = "QV"
local MAX_DEPTH = 16
local MAX_VALUES = 4096
local MAX_BYTES = 256 * 1024

local FIELDS = {
    Vector2 = { "x", "y" },
    Vector3 = { "x", "y", "z" },
    Vector4 = { "x", "y", "z", "w" },
    Quaternion = { "x", "y", "z", "w" },
    Color = { "r", "g", "b", "a" },
}
local INTEGERS = { int64 = int64.New, uint64 = uint64.New }
local CONSTRUCTORS = {}
for name in pairs(FIELDS) do
    CONSTRUCTORS[name] = _G[name].New
end

-- As text, because JSON has no infinities and the encoder would round.
local function numberText(number)
    return ("%.17g"):format(number)
end

local function pack(value, budget, depth)
    local kind = type(value) == "userdata" and getmetatable(value) or type(value)
    budget.values = budget.values - 1
    budget.bytes = budget.bytes - (kind == "string" and #value or 0)
    if budget.values < 0 or budget.bytes < 0 or depth > MAX_DEPTH then error("the arguments are too large", 0) end

    if kind == "boolean" or kind == "string" then return value end
    local packed = { kind }
    if kind == "number" then
        packed[2] = numberText(value)
    elseif kind == "Object" then
        packed[2] = value.QV___Guid
    elseif INTEGERS[kind] then
        packed[2] = tostring(value)
    elseif FIELDS[kind] then
        for index, field in ipairs(FIELDS[kind]) do
            packed[index + 1] = numberText(value[field])
        end
    elseif kind == "table" then
        for key, item in next, value do
            packed[#packed + 1] = pack(key, budget, depth + 1)
            packed[#packed + 1] = pack(item, budget, depth + 1)
        end
    elseif kind ~= "nil" then
        error("a " .. tostring(kind) .. " cannot be sent", 0)
    end
    return packed
end

-- Raises an error for whatever `pack` cannot have made.
local function restore(packed, depth)
    if type(packed) == "boolean" or type(packed) == "string" then return packed end
    assert(depth <= MAX_DEPTH)
    local kind = packed[1]
    if kind == "nil" then return nil end
    if kind == "number" then return (assert(tonumber(packed[2]))) end
    if kind == "Object" then return Objects.GetLuaObjectWithGuid(packed[2]) end
    if INTEGERS[kind] then return INTEGERS[kind](packed[2]) end
    if FIELDS[kind] then return CONSTRUCTORS[kind](unpack(packed, 2, #FIELDS[kind] + 1)) end

    assert(kind == "table")
    local result = {}
    for index = 2, #packed, 2 do
        local key = restore(packed[index], depth + 1)
        if key ~= nil then result[key] = restore(packed[index + 1], depth + 1) end
    end
    return result
end

local function encode(object, ...)
    local call, arguments = { object.QV___Guid }, { ... }
    local budget = { values = MAX_VALUES, bytes = MAX_BYTES }
    for index = 1, select("#", ...) do
        local packable, packed = pcall(pack, arguments[index], budget, 1)
        if not packable then error(packed, 3) end
        call[index + 1] = packed
    end
    return PREFIX .. json.encode(call)
end

local function decode(text)
    local call, arguments = json.decode(text:sub(#PREFIX + 1)), {}
    assert(type(call[1]) == "number" and #call <= MAX_VALUES + 1)
    for index = 2, #call do
        arguments[index - 1] = restore(call[index], 1)
    end
    return call[1], arguments, #call - 1
end

EventManager.Before("ReciveEvent", function(text, sender)
    if type(text) ~= "string" or text:sub(1, #PREFIX) ~= PREFIX then return end
    local wellFormed, guid, arguments, count = pcall(decode, text)
    if not wellFormed then return end
    if sender then
        Objects.Fire("FromClient", guid, sender, unpack(arguments, 1, count))
    else
        Objects.Fire("FromServer", guid, unpack(arguments, 1, count))
    end
end)

local methods = Objects.methods
local fireServer, fireClient = CoreFunction.FireServer, CoreFunction.FireClient
local fireAllClient = CoreFunction.FireAllClient

function methods.Fire(object, ...)
    Objects.Fire("Fired", object.QV___Guid, ...)
end

function methods.FireServer(object, ...)
    fireServer(encode(object, ...))
end

function methods.FireClient(object, userId, ...)
    fireClient(userId, encode(object, ...))
end

function methods.FireAllClients(object, ...)
    fireAllClient(encode(object, ...))
end
