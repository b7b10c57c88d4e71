-- The dressing room's pages that lie under the host app's own: the display of a picture that the player made in the
-- host app, on the display human, and the page of changing clothes.

WriteShopMessagesCtrl = {}

-- The display human now wears the host app's picture in place of the preview human: the page's lists step aside so
-- that the figure is seen whole.
function WriteShopMessagesCtrl.OpenDisplayPage()
    WriteShopMessagesCtrl.displaying = true
    DressingRoom.ShowPage(false)
end

-- The host app has left its display page: the display human gives its own clothes back, the preview human returns,
-- and so does the page.
function WriteShopMessagesCtrl.AppBack()
    if not WriteShopMessagesCtrl.displaying then
        return
    end
    WriteShopMessagesCtrl.displaying = false
    HumanChangeCloth.LeaveDisplayPage()
    DressingRoom.ShowPage(true)
end

FrameworkWearClothesCtrl = {}

-- The host app has left its page of changing clothes, which lay over the dressing room's content: the content takes
-- clicks again, from its lists rather than from an entry's detail.
function FrameworkWearClothesCtrl.activeDownContentClick()
    DressingRoom.CloseDetail()
    DressingRoom.ShowPage(true)
end
