-- The player's own profile as the host app knows it. The host hands it over when asked (Network.AskHostUserInfo):
-- the nick name, the head picture's address, the sex as a number and the signature line, all as texts.

local AppConst = Luvrak.AppConst

HeroData = {}

function HeroData.SavePlatUserData(nickName, icon, sex, signature)
    HeroData.nickName, HeroData.icon, HeroData.sex, HeroData.signature = nickName, icon, tonumber(sex) or 0, signature
    AppConst.NickName, AppConst.Icon, AppConst.playerSex = nickName, icon, HeroData.sex
end

function HeroData.Forget()
    HeroData.nickName, HeroData.icon, HeroData.sex, HeroData.signature = nil, nil, nil, nil
end
