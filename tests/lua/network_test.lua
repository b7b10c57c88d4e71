-- What the backend's answer reads as.
local function answer(text)
    return { ReadProtoBuffer = function() return text end }
end

-- The English text of an id, as the shipped language table has it.
local function englishText(id)
    for line in io.lines("content/tables/Languages.tsv") do
        local found, english = string.match(line, "^(%d+)\t[^\t]*\t([^\t]*)\t")
        if tonumber(found) == id then return english end
    end
    return ""
end

-- The network module, loaded afresh over the globals that it reaches.
local function loadNetwork(globals)
    package.loaded["Logic.Network"] = nil
    package.loaded.pb = { enum = function() return 0 end }
    for name, value in pairs(globals) do _G[name] = value end
    require("Logic.Network")
    return _G.Network
end

-- Takes those globals away again, with the module.
local function unloadNetwork(names)
    for _, name in ipairs(names) do _G[name] = nil end
    _G.Network, package.loaded.pb = nil, nil
end

-- The application's login to the chat, before a game or the lobby: whatever the backend answers, the login goes on,
-- with the chat's credentials or without any.

describe("the chat's login", function()
    local AppConst, Network, request, warnings, went

    before_each(function()
        AppConst = { IMServerUrl = "127.0.0.1:1883", GatewayUrl = "http://gateway/", UserId = "ann b", Token = "t&k",
            IMUserId = "earlier", IMClientId = "earlier-1", IMToken = "earlier's" }
        request, warnings, went = nil, {}, 0
        Network = loadNetwork({
            Luvrak = { AppConst = AppConst, Util = { LogWarning = function(text) warnings[#warnings + 1] = text end } },
            NetworkManager = { Instance = { wwwRequest = function(_, url, callback, errorCallback)
                request = { url = url, callback = callback, errorCallback = errorCallback }
            end } },
        })
    end)

    after_each(function() unloadNetwork({ "Luvrak", "NetworkManager" }) end)

    local function login()
        Network.RequestChatLogin(function() went = went + 1 end)
        assert.are.equal(0, went)
        assert.are.equal("http://gateway/im/login?account=ann%20b&token=t%26k", request.url)
    end

    it("takes the credentials that the backend hands out", function()
        login()
        Network[request.callback](answer('{"IMUserId": "ann b", "IMClientId": "ann b-2", "IMToken": "secret"}'))
        assert.are.equal(1, went)
        assert.are.same({ "ann b", "ann b-2", "secret" }, { AppConst.IMUserId, AppConst.IMClientId, AppConst.IMToken })
    end)

    it("goes on without chat, and without an earlier login's credentials, when the backend refuses or is away",
        function()
            for _, reason in ipairs({ "HTTP status 400", "Could not connect to server" }) do
                login()
                assert.is_string(request.errorCallback)
                Network[request.errorCallback](reason)
                assert.are.same({ "", "", "" }, { AppConst.IMUserId, AppConst.IMClientId, AppConst.IMToken })
                assert.matches(reason, warnings[#warnings], 1, true)
                went = 0
            end
            -- A late answer to a login that has gone on does not go on again.
            Network[request.callback](answer("{}"))
            assert.are.equal(0, went)
        end)

    it("asks nothing where the server list names no chat broker", function()
        AppConst.IMServerUrl = ""
        Network.RequestChatLogin(function() went = went + 1 end)
        assert.are.equal(1, went)
        assert.is_nil(request)
    end)
end)

-- The lobby's sign-in by password: a name that nobody has is made, and whatever goes wrong comes back to the login
-- page as a message, which then takes the name again.
describe("the password sign-in", function()
    local Network, posts, shown, tokens

    before_each(function()
        posts, shown, tokens = {}, {}, {}
        Network = loadNetwork({
            Luvrak = { AppConst = { GatewayUrl = "http://gateway/" }, Util = { GetStringById = englishText } },
            NetworkManager = { Instance = { wwwPost = function(_, url, body, callback, errorCallback)
                posts[#posts + 1] = { url = url, body = body, callback = callback, errorCallback = errorCallback }
            end } },
            PopupwindowPanelCtrl = { ShowMessage = function(text) shown[#shown + 1] = text end },
        })
    end)

    after_each(function() unloadNetwork({ "Luvrak", "NetworkManager", "PopupwindowPanelCtrl" }) end)

    local function signIn()
        Network.SignIn("ann", "secret", function(token) tokens[#tokens + 1] = token end)
    end

    local function last() return posts[#posts] end

    it("makes the account that the backend does not know and hands over its token", function()
        signIn()
        assert.are.equal("http://gateway/account/signIn", last().url)
        assert.are.same({ account = "ann", password = "secret" }, require("cjson.safe").decode(last().body))
        Network[last().callback](answer('{"code": 2, "message": "no such account"}'))
        assert.are.equal("http://gateway/account/signUp", last().url)
        Network[last().callback](answer('{"code": 1, "token": "t"}'))
        assert.are.same({ "t" }, tokens)
        assert.are.same({}, shown)
    end)

    it("makes nothing for a name that the backend does not know when the caller asks to hear of it", function()
        local unknown = 0
        Network.SignIn("ann", "secret", function(token) tokens[#tokens + 1] = token end,
            function() unknown = unknown + 1 end)
        Network[last().callback](answer('{"code": 2, "message": "no such account"}'))
        assert.are.equal(1, unknown)
        assert.are.equal(1, #posts)
        assert.are.same({}, tokens)
        -- A refusal for guessing too often makes nothing either, and says how long to wait.
        Network.SignIn("ann", "secret", function() end, function() unknown = unknown + 1 end)
        Network[last().callback](answer('{"code": 3, "message": "too many wrong passwords", "retryAfter": 8}'))
        assert.are.equal(1, unknown)
        assert.are.equal("The sign-in of ann was refused: too many tries: try again in 8 seconds.", shown[#shown])
    end)

    it("shows why when the backend is away, fails or refuses, and signs in again afterwards", function()
        for _, case in ipairs({
            { fail = "Could not connect to server", says = "The sign-in of ann failed: Could not connect to server." },
            { fail = "HTTP status 500", says = "The sign-in of ann failed: HTTP status 500." },
            { refuse = '{"code": 9, "message": "backend words"}', says = "The sign-in of ann was refused." },
            { refuse = '{"code": 2, "message": "the name is taken"}',
              says = "The sign-in of ann was refused: the name is taken, and the password is not its own." },
        }) do
            signIn()
            if case.fail then
                assert.is_string(last().errorCallback)
                Network[last().errorCallback](case.fail)
            else
                Network[last().callback](answer(case.refuse))
                Network[last().callback](answer(case.refuse))
            end
            assert.are.equal(case.says, shown[#shown])
            -- What arrives late for the sign-in that failed changes nothing.
            local count = #posts
            Network[last().callback](answer('{"code": 1, "token": "late"}'))
            Network[last().errorCallback]("late")
            assert.are.same({}, tokens)
            assert.are.equal(count, #posts)
        end
        assert.are.equal(4, #shown)
        signIn()
        Network[last().callback](answer('{"code": 1, "token": "t"}'))
        assert.are.same({ "t" }, tokens)
    end)

    it("says how long to wait, and makes no account, when the address has guessed too often", function()
        signIn()
        local waiting = '{"code": 3, "message": "too many wrong passwords: try again in 8 seconds", "retryAfter": 8}'
        Network[last().callback](answer(waiting))
        assert.are.equal(1, #posts)
        assert.are.same({ "The sign-in of ann was refused: too many tries: try again in 8 seconds." }, shown)
    end)

    -- The backend's message is English; the login says why in the player's language, from the answer's code and
    -- what the sign-up asked.
    it("says why a sign-up was refused from the text table, never in the backend's words", function()
        Network = loadNetwork({
            Luvrak = { AppConst = { GatewayUrl = "http://gateway/" }, Util = { GetStringById = function(id)
                return "<" .. id .. ":" .. englishText(id) .. ">"
            end } },
        })
        for _, case in ipairs({
            { name = "张三", password = "secret", reason = 262004 },
            { name = string.rep("a", 65), password = "secret", reason = 262004 },
            { name = "ann", password = "", reason = 262005 },
            { name = "ann", password = "secret", reason = 262006 },
        }) do
            Network.SignIn(case.name, case.password, function() end)
            Network[last().callback](answer('{"code": 2, "message": "no such account and password"}'))
            Network[last().callback](answer('{"code": 2, "message": "English"}'))
            assert.is_nil(string.find(shown[#shown], "English", 1, true), shown[#shown])
            assert.truthy(string.find(shown[#shown], "<" .. case.reason .. ":", 1, true), shown[#shown])
        end
    end)
end)

-- The lobby's log-out: the backend retires the token, and this login forgets it with the chat's credentials.
describe("the log-out", function()
    local AppConst, Network, posts

    before_each(function()
        posts = {}
        AppConst = { GatewayUrl = "http://gateway/", UserId = "ann", Token = "t",
            IMUserId = "ann", IMClientId = "ann-1", IMToken = "secret" }
        Network = loadNetwork({
            Luvrak = { AppConst = AppConst, Util = {} },
            NetworkManager = { Instance = { wwwPost = function(_, url, body, callback, errorCallback)
                posts[#posts + 1] = { url = url, body = body, callback = callback, errorCallback = errorCallback }
            end } },
        })
    end)

    after_each(function() unloadNetwork({ "Luvrak", "NetworkManager" }) end)

    it("retires the token at the backend and forgets every credential", function()
        Network.LogOut()
        assert.are.equal(1, #posts)
        assert.are.equal("http://gateway/account/logOut", posts[1].url)
        assert.are.same({ account = "ann", token = "t" }, require("cjson.safe").decode(posts[1].body))
        local left = { AppConst.Token, AppConst.IMUserId, AppConst.IMClientId, AppConst.IMToken }
        assert.are.same({ "", "", "", "" }, left)
        assert.is_true(Network.IsRetired("t"))
        assert.is_false(Network.IsRetired("another"))
        -- A second log-out has nothing to retire.
        Network.LogOut()
        assert.are.equal(1, #posts)
    end)
end)
