-- The player's own profile as the host app knows it. The host hands it over when asked (Network.AskHostUserInfo):
-- the nick name, the head picture's address, the sex as a number and the signature line, all as texts. It is kept
-- here as it comes; the one who asked decides whether the player takes it on.

local AppConst = Luvrak.AppConst

HeroData = {}

function HeroData.SavePlatUserData(nickName, icon, sex, signature)
    HeroData.nickName, HeroData.icon, HeroData.sex, HeroData.signature = nickName, icon, tonumber(sex) or 0, signature
end

-- The player is shown with the profile last handed over.
function HeroData.UseForPlayer()
    AppConst.NickName, AppConst.Icon, AppConst.playerSex = HeroData.nickName, HeroData.icon, HeroData.sex
end

function HeroData.Forget()
    HeroData.nickName, HeroData.icon, HeroData.sex, HeroData.signature = nil, nil, nil, nil
end
