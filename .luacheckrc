std = "luajit"
max_line_length = 120

-- The program's own Lua: what the host binds, and the globals through which the host calls it.
files["content/lua"] = {
    read_globals = {
        "__host", "CoreFunction", "GameManager", "LuaProfilerHelper", "int64", "uint64",
    },
    globals = {
        "Game", "Network", "Main", "Update", "FixedUpdate", "LateUpdate", "UpdateBeat", "FixedUpdateBeat", "LateUpdateBeat",
        "EventManager", "___Factory", "__EvnMetatable", "__RunScript",
        "wait", "WaitForSeconds", "WaitForFixedUpdate", "WaitForEndOfFrame", "Yield", "StopCoroutine",
        "ScriptApiHelper", "coroutine", "string", "table",
    },
}

-- The application's modules.
files["content/lua/Logic"] = {
    read_globals = {
        "AppPanels", "AppRecord", "BuyPanel", "DebugCmdServices", "DressingRoom", "GameManager", "InterfaceForApp",
        "Launch",
        "LoadGameCellSprite", "LobbySceneUtil", "LuaBehaviour", "LuaCallCsharpHelper", "NetworkManager", "PanelManager",
        "PlayerSuitItem", "ResourceLocal", "SetWindowText", "HumanChangeCloth", "ShopCarScrollView",
    },
    globals = {
        "Luvrak", "Game", "Network", "BrokenlinePanelCtrl", "FrameworkCtrl", "LoginPanelCtrl", "LoadingPanelCtrl", "PopupwindowPanelCtrl",
        "ReduceHealthPanelCtrl", "panelManager", "Lobby", "FrameworkShopUtil", "FrameworkShopCtrl", "SearchPanel",
        "MarketExchangePanelCtrl", "HeroData", "WriteShopMessagesCtrl", "FrameworkWearClothesCtrl",
    },
}
files["content/lua/Controller"] = files["content/lua/Logic"]

-- Map code sees what content/lua/Module/AllowList.lua lists.
stds.map = {
    read_globals = {
        "script", "World", "ScriptApiHelper", "CoreFunction", "EventManager", "warn", "time",
        "wait", "WaitForFixedUpdate", "WaitForEndOfFrame", "UpdateBeat", "FixedUpdateBeat", "LateUpdateBeat",
        "Vector2", "Vector3", "Vector4", "Quaternion", "Color", "Ray", "Bounds", "int64", "uint64",
        coroutine = { fields = { "start", "stop" } },
    },
}
-- 122 is the assignment to a field of a global, which is how scripts set properties.
files["content/maps"] = { std = "+map", ignore = { "122" } }
files["content/templates"] = files["content/maps"]

-- The framework's own tests, run by busted, with stand-ins for what the host binds.
files["tests/lua"] = {
    std = "+busted",
    globals = {
        "__host", "ScriptApiHelper", "LuaProfilerHelper", "CoreFunction", "TransformHelper", "QVTweenService", "World",
        "coroutine", "string", "table", "wait", "Update", "FixedUpdate", "LateUpdate",
    },
    read_globals = { "UpdateBeat", "FixedUpdateBeat", "LateUpdateBeat", "WaitForFixedUpdate", "WaitForEndOfFrame" },
}
