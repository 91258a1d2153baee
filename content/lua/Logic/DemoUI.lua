-- Small helpers of the demo's scripts: the log line, the panels' canvas and
-- the texts (string.Get). The screens themselves are prefabs of bundles.
DemoUI = DemoUI or {}

function DemoUI.Say(text) print("[lua] " .. text) end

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
