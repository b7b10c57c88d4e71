-- The buy panel that a map opens with BuyPanelShow. The program fills it in from the shop's description of the item,
-- its picture included; the player's own balance comes after, from the shop, to ShowBalance. Only the panel's own
-- buttons buy or refuse.

MarketExchangePanelCtrl = {}

function MarketExchangePanelCtrl.ShowMessage(infoType, account, productId, eventName, luaSide, price, currency, name,
                                            iconId)
    BuyPanel.Show(infoType, account, productId, eventName, luaSide, price, currency, name, iconId or "")
    BuyPanel.AskBalance(currency, "ShowBalance")
end

function MarketExchangePanelCtrl.ShowBalance(currency, amount)
    BuyPanel.SetBalance(currency, amount)
end
