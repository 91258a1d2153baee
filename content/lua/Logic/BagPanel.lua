-- The demo's bag and shop panel: a prefab of the "bag" bundle ("BagPanel":
-- a recycling list for 10,000 bag entries, a snapping carousel of shop
-- banners and an accordion of item categories), made by the panel manager
-- under the "GuiCamera" canvas. BagPanel.Awake finds its parts through its
-- UIController and fills them: the list's rows and the categories' tabs are
-- data, the rest comes from the prefab.
BagPanel = BagPanel or {}

local UI = require "Logic.DemoUI"

BagPanel.ENTRIES = 10000
BagPanel.CATEGORIES = 4

function BagPanel.EntryName(index)
  return "Item " .. (index + 1)
end

local function FillBag(panel, controller)
  local list = controller:FindScrollContent("BagContent")
  panel.bagScroll = controller:FindGameObject("BagView"):GetComponent("ScrollRect")
  panel.texts = {}
  panel.rows = {}
  panel.filled = 0
  list.onInitialize = function(items)
    for k, rt in ipairs(items) do
      panel.rows[k] = rt.gameObject:GetComponent("Image")
      panel.texts[k] = rt.gameObject:GetComponentInChildren("Text", true)
    end
  end
  list.onItemChange = function(dataIndex, itemIndex)
    panel.texts[itemIndex + 1].text = BagPanel.EntryName(dataIndex)
    local shade = dataIndex % 2 == 0 and 0.55 or 0.4
    panel.rows[itemIndex + 1].color = Color.New(shade, shade + 0.1, 0.3, 1)
    panel.filled = panel.filled + 1
    return true
  end
  list.onRootChange = function(dataIndex) panel.firstVisible = dataIndex end
  list:Initialize(BagPanel.ENTRIES)
  list:Reset(BagPanel.ENTRIES)
  panel.bag = list
end

local function FindCarousel(panel, controller)
  local view = controller:FindGameObject("ShopView")
  panel.shopView = view
  panel.banners = {}
  local cells = view.transform:Find("Banners")
  for i = 0, cells.childCount - 1 do
    panel.banners[i + 1] = cells:GetChild(i).gameObject:GetComponent("Image")
  end
  local snap = view:GetComponent("UIScrollSnap")
  panel.banner = 0
  snap:SetOnLerpComplete(function(index, kind) panel.banner = index end, 1)
  panel.shop = snap
end

-- One header per category, each with its own goods; a click on a header
-- opens its goods.
local function FillCategories(panel, controller)
  local group = controller:FindGameObject("Categories"):GetComponent("UIScaleTabGroup")
  local headers = group:SetTabCount(BagPanel.CATEGORIES)
  group:ShowDirect()
  panel.groups = {}
  for k, h in ipairs(headers) do
    local nested = h:GetComponentInChildren("UIScaleTabGroup", true)
    nested:SetTabCount(k + 1)
    panel.groups[k] = nested
    h:GetComponent("Button"):AddClickListener(function() nested:Show() end)
  end
  panel.categories = group
end

function BagPanel.Awake(go)
  local controller = go:GetComponent("UIController")
  controller:Initialize("BagPanel")  -- text ids (the title)
  controller.onOpen = function() UI.Say("panel bag opened") end
  controller.onClose = function() UI.Say("panel bag closed") end
  local panel = { root = go, controller = controller }
  FillBag(panel, controller)
  FindCarousel(panel, controller)
  FillCategories(panel, controller)
  BagPanel.current = panel
  UI.Say(string.format("bag: from the bag bundle, %d rows for %d entries, %d banners, %d categories (frame %d)",
    #panel.rows, panel.bag.maxCount, #panel.banners, #panel.groups, Time.frameCount))
  if BagPanel.wanted then
    controller:Open()
    panel.shownOnce = true
    UI.Say("bag: opened, " .. BagPanel.Describe())
  else
    go:SetActive(false)  -- made ahead; the Bag button shows it
  end
end

-- Makes the panel (over a few frames: its bundle is read first); open: show
-- it once it is there.
function BagPanel.Create(open)
  BagPanel.wanted = open
  UI.CreatePanel("Bag", "bag", function() Panels.KeepNoticeOnTop() end)
end

function BagPanel.IsShown()
  return BagPanel.current ~= nil and BagPanel.current.root.activeSelf
end

-- Shows or hides the panel; true when it is (or is going to be) shown.
function BagPanel.Toggle()
  local panel = BagPanel.current
  if not panel then
    BagPanel.Create(true)
    return true
  end
  if panel.root.activeSelf then
    panel.controller:Close()
    panel.root:SetActive(false)
    UI.Say("bag: closed, " .. BagPanel.Describe())
    return false
  end
  panel.root:SetActive(true)
  panel.controller:Open()
  UI.Say((panel.shownOnce and "bag: shown, " or "bag: opened, ") .. BagPanel.Describe())
  panel.shownOnce = true
  return true
end

-- What the demo does by itself, frame by frame: flick the bag, turn the
-- shop banner, open a category.
function BagPanel.Play(frame)
  local panel = BagPanel.current
  if not panel then return end
  if frame == 5 then panel.bagScroll.velocity = Vector2.New(0, 3000) end
  if frame == 10 then panel.shop:SnapToNext() end
  if frame == 15 then panel.groups[2]:Show() end
end

-- Rows of the recycling pool that stand outside the bag's view are not drawn
-- (the widgets have no clipping of their own); call once a frame.
function BagPanel.HideOutside()
  local panel = BagPanel.current
  if not panel or not panel.bagScroll then return end
  local view = panel.bagScroll.gameObject.rectTransform:GetWorldCorners()
  local bottom, top = view[1].y, view[2].y
  for k, row in ipairs(panel.rows) do
    local corners = row.rectTransform:GetWorldCorners()
    local inside = corners[1].y >= bottom - 0.5 and corners[2].y <= top + 0.5
    row.enabled = inside
    panel.texts[k].enabled = inside
  end
  if panel.shopView then  -- the carousel's cells, sideways
    local shop = panel.shopView.rectTransform:GetWorldCorners()
    for _, banner in ipairs(panel.banners) do
      local c = banner.rectTransform:GetWorldCorners()
      banner.enabled = c[1].x >= shop[1].x - 0.5 and c[3].x <= shop[3].x + 0.5
    end
  end
end

function BagPanel.Describe()
  local panel = BagPanel.current
  if not panel then return "closed" end
  return string.format("%d entries, first visible %d, %d items filled; banner %d; category 2 %s",
    panel.bag.maxCount, panel.firstVisible or -1, panel.filled, panel.banner,
    panel.groups[2].active and "open" or "closed")
end

return BagPanel
