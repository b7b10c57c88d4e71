-- The application's login to the chat, before a game or the lobby: whatever the backend answers, the login goes on,
-- with the chat's credentials or without any.

describe("the chat's login", function()
    local AppConst, Network, request, warnings, went

    local function answer(text)
        return { ReadProtoBuffer = function() return text end }
    end

    before_each(function()
        package.loaded["Logic.Network"] = nil
        package.loaded.pb = { enum = function() return 0 end }
        AppConst = { IMServerUrl = "127.0.0.1:1883", GatewayUrl = "http://gateway/", UserId = "ann b", Token = "t&k",
            IMUserId = "earlier", IMClientId = "earlier-1", IMToken = "earlier's" }
        request, warnings, went = nil, {}, 0
        _G.Luvrak = { AppConst = AppConst, Util = { LogWarning = function(text) warnings[#warnings + 1] = text end } }
        _G.NetworkManager = { Instance = { wwwRequest = function(_, url, callback, errorCallback)
            request = { url = url, callback = callback, errorCallback = errorCallback }
        end } }
        require("Logic.Network")
        Network = _G.Network
    end)

    after_each(function()
        _G.Network, _G.Luvrak, _G.NetworkManager, package.loaded.pb = nil, nil, nil, nil
    end)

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
