-- Small helpers of the demo's screens: elements placed in a parent, solid
-- panels, labels and the texts (string.Get).
DemoUI = DemoUI or {}

function DemoUI.Say(text) print("[lua] " .. text) end

-- An element anchored and pivoted at (ax, ay) of its parent, at (x, y) from there.
function DemoUI.Box(name, parent, x, y, w, h, ax, ay)
  local go = GameObject.NewUI(name)
  if parent then go.transform:SetParent(parent, false) end
  local rt = go.rectTransform
  local corner = Vector2.New(ax or 0, ay or 0)
  rt.anchorMin = corner
  rt.anchorMax = corner
  rt.pivot = corner
  rt.sizeDelta = Vector2.New(w, h)
  rt.anchoredPosition = Vector2.New(x, y)
  return go
end

function DemoUI.Stretch(name, parent)
  local go = GameObject.NewUI(name)
  go.transform:SetParent(parent, false)
  local rt = go.rectTransform
  rt.anchorMin = Vector2.New(0, 0)
  rt.anchorMax = Vector2.New(1, 1)
  rt.sizeDelta = Vector2.New(0, 0)
  rt.anchoredPosition = Vector2.New(0, 0)
  return go
end

function DemoUI.Panel(name, parent, x, y, w, h, ax, ay, r, g, b, a)
  local go = DemoUI.Box(name, parent, x, y, w, h, ax, ay)
  go:AddComponent("Image").color = Color.New(r, g, b, a or 1)
  return go
end

function DemoUI.Label(name, parent, x, y, w, h, text, size, ax, ay)
  local go = DemoUI.Box(name, parent, x, y, w, h, ax, ay)
  local label = go:AddComponent("Text")
  label.fontSize = size or 20
  label.color = Color.New(0.95, 0.95, 0.95, 1)
  label.text = text
  return label
end

-- A canvas of its own, drawn above the canvases of lower order.
function DemoUI.Canvas(name, order)
  local go = GameObject.NewUI(name)
  local canvas = go:AddComponent("Canvas")
  canvas.sortingOrder = order or 0
  return go
end

-- Texts by id from the demo's text table ("Data/texts.json", installed by the
-- data pack update).
local texts = {}
function DemoUI.SetTexts(table) texts = table or {} end
function string.Get(id)
  return texts[tostring(id)] or ("#" .. tostring(id))
end

return DemoUI
