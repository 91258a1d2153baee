-- The demo's bag and shop panel, built in code: a recycling list of 10,000
-- bag entries, a snapping carousel of shop banners and an accordion of item
-- categories. BagPanel.Open(parent) builds it under a RectTransform (its own
-- canvas when none is given) and returns the panel's state.
BagPanel = BagPanel or {}

BagPanel.ENTRIES = 10000
BagPanel.BANNERS = 5
BagPanel.CATEGORIES = 4

function BagPanel.EntryName(index)
  return "Item " .. (index + 1)
end

-- An element anchored and pivoted at (ax, ay) of its parent.
local function Box(name, parent, x, y, w, h, ax, ay)
  local go = GameObject.NewUI(name)
  go.transform:SetParent(parent, false)
  local rt = go.rectTransform
  local corner = Vector2.New(ax, ay)
  rt.anchorMin = corner
  rt.anchorMax = corner
  rt.pivot = corner
  rt.sizeDelta = Vector2.New(w, h)
  rt.anchoredPosition = Vector2.New(x, y)
  return go
end

local function Tint(go, r, g, b)
  local image = go:GetComponent("Image") or go:AddComponent("Image")
  image.color = Color.New(r, g, b, 1)
  return image
end

local function View(name, parent, x, y, w, h)
  local view = Box(name, parent, x, y, w, h, 0, 0)
  Tint(view, 0.15, 0.15, 0.2)
  local scroll = view:AddComponent("ScrollRect")
  scroll.inertia = name == "BagView"  -- the bag coasts after a flick
  scroll.movementType = ScrollRect.MovementType.Clamped
  return view, scroll
end

local function BuildBag(panel, parent)
  local view, scroll = View("BagView", parent, 0, 0, 240, 300)
  scroll.horizontal = false
  local content = Box("BagContent", view.rectTransform, 0, 0, 240, 300, 0, 1)
  local item = Box("ScrollItem", content.rectTransform, 0, 0, 220, 40, 0.5, 0.5)
  -- the name on a child: a graphic on the row itself would be drawn over it
  local label = Box("Label", item.rectTransform, 12, 0, 200, 36, 0, 0.5)
  local name = label:AddComponent("Text")
  name.fontSize = 18
  name.color = Color.New(0.05, 0.05, 0.08, 1)
  local list = content:AddComponent("UIScrollContent")
  list.spacing = Vector2.New(240, 40)
  panel.texts = {}
  panel.rows = {}
  panel.filled = 0
  list.onInitialize = function(items)
    for k, rt in ipairs(items) do
      panel.rows[k] = Tint(rt.gameObject, 1, 1, 1)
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
  panel.bagScroll = scroll
end

local function BuildShop(panel, parent)
  local view, scroll = View("ShopView", parent, 250, 150, 150, 150)
  view:SetActive(false)  -- the carousel wakes up once its cells are in place
  scroll.vertical = false
  scroll.movementType = ScrollRect.MovementType.Unrestricted
  view:AddComponent("CanvasGroup")
  local cells = Box("Banners", view.rectTransform, 0, 0, 150, 150, 0, 1)
  cells:AddComponent("GridLayoutGroup").cellSize = Vector2.New(150, 150)
  panel.banners = {}
  for k = 1, BagPanel.BANNERS do
    panel.banners[k] = Tint(Box("Banner" .. k, cells.rectTransform, 0, 0, 150, 150, 0, 1), 0.2 * k, 0.9 - 0.15 * k, 0.5)
  end
  panel.shopView = view
  scroll.content = cells.rectTransform
  local snap = view:AddComponent("UIScrollSnap")
  snap.wrapAround = true
  panel.banner = 0
  snap:SetOnLerpComplete(function(index, kind) panel.banner = index end, 1)
  view:SetActive(true)
  panel.shop = snap
end

local function BuildCategories(panel, parent)
  local view, scroll = View("CategoryView", parent, 250, 0, 150, 140)
  scroll.horizontal = false
  local list = Box("Categories", view.rectTransform, 0, 0, 150, 0, 0, 1)
  local header = Box("Category", list.rectTransform, 0, 0, 150, 30, 0, 1)
  Tint(header, 0.8, 0.6, 0.2)
  local goods = Box("Goods", header.rectTransform, 0, -30, 150, 0, 0, 1)
  local good = Box("Good", goods.rectTransform, 0, 0, 150, 24, 0, 1)
  Tint(good, 0.3, 0.6, 0.8)
  goods:AddComponent("UIScaleTabGroup").baseObject = good.rectTransform
  local group = list:AddComponent("UIScaleTabGroup")
  group.baseObject = header.rectTransform
  local headers = group:SetTabCount(BagPanel.CATEGORIES)
  group:ShowDirect()
  panel.groups = {}
  for k, h in ipairs(headers) do
    Tint(h, 0.8, 0.6, 0.2)
    local nested = h:GetComponentInChildren("UIScaleTabGroup", true)
    for _, g in ipairs(nested:SetTabCount(k + 1)) do Tint(g, 0.3, 0.6, 0.8) end
    panel.groups[k] = nested
    local button = h:GetComponent("Button") or h:AddComponent("Button")
    button:AddClickListener(function() nested:Show() end)
  end
  panel.categories = group
end

function BagPanel.Open(parent)
  if not parent then
    local canvas = GameObject.NewUI("BagCanvas")
    canvas:AddComponent("Canvas")
    parent = canvas.rectTransform
  end
  local panel = {}
  BuildBag(panel, parent)
  BuildShop(panel, parent)
  BuildCategories(panel, parent)
  BagPanel.current = panel
  return panel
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
