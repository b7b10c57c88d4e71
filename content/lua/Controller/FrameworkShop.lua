-- The dressing room's side of the shop: what the program and a host app tell the page, passed on to the page that
-- the engine shows.

local AppConst = Luvrak.AppConst

-- The balance as the dressing room shows it, in the interface's language.
local function CoinsText(money)
    return string.format(Luvrak.Util.GetStringById(270411), tostring(money))
end

FrameworkShopUtil = {}

-- The dressing room asks for this when an action that it played on its human has ended. The human's own figure
-- animation takes over again by itself, so the page has nothing to reset.
function FrameworkShopUtil.changeHumanDefaultState() end

-- A long press on an entry of the shop's list: the entry's name and the image node that shows its picture.
function FrameworkShopUtil.displayCommodityDetail(entryName, image)
    DressingRoom.ShowDetail(entryName, image)
end

FrameworkShopCtrl = {}

-- The host app has signed the player in. Its user data starts with the user id and the token; the shop asks for
-- that user's items from now on.
function FrameworkShopCtrl.PlatLoginSucceed(userData)
    local userId, token = string.match(userData or "", "^([^;]+);?([^;]*)")
    if not userId then
        return Launch.Announce("the host app's user data has no user id")
    end
    AppConst.UserId, AppConst.Account, AppConst.Token = userId, userId, token
    Launch.Announce("signed in by the host app as " .. userId)
    -- The user data carries no name to show; the host's profile of the user does.
    Network.AskHostUserInfo("PlatUserInfo", function()
        HeroData.UseForPlayer()
        Launch.Announce("the host app's user is called " .. AppConst.NickName)
    end)
end

-- The host app's balance of the player, as text.
function FrameworkShopCtrl.SyncUserMoney(money)
    FrameworkShopCtrl.money = money
    DressingRoom.ShowMoney(CoinsText(money))
end

function FrameworkShopCtrl.EnterChangeCloth()
    DressingRoom.Open()
    if FrameworkShopCtrl.money then
        DressingRoom.ShowMoney(CoinsText(FrameworkShopCtrl.money))
    end
end

-- Back to the clothes from a page above them.
function FrameworkShopCtrl.ReturnChangeClothPage()
    DressingRoom.CloseDetail()
end

-- The player's head picture, taken in the dressing room.
function FrameworkShopCtrl.receiveSelfHeadImage(texture)
    FrameworkShopCtrl.headImage = texture
    DressingRoom.ShowHeadImage(texture)
end

-- The cart at the foot of the dressing room: what a save would make the outfit, rising into view from the page's
-- button, and sliding away again at a click beside it.
function FrameworkShopCtrl.OpenShopCar()
    DressingRoom.ShowCart(DressingRoom.TriedOn())
end

function FrameworkShopCtrl.CloseShopCar()
    local cart = DressingRoom.ShopCart()
    local view = cart and ShopCarScrollView.Of(cart)
    if view then
        view:CloseShopCar()
    end
end
