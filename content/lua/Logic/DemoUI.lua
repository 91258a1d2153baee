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

-- Asks the panel manager for the bundle panel `name`, made over a few frames
-- (its bundle is read first); `label` starts its log lines and `after(go)`
-- runs once it is there. Without a panel manager it logs (an error when
-- `required`) and returns false.
function DemoUI.CreatePanel(name, label, after, required)
  local panels = Facade.GetManager("PanelManager")
  if not panels then
    local log = required and Util.LogError or Util.LogWarning
    log(label .. ": no panel manager")
    return false
  end
  panels:CreatePanel(name, function(go)
    DemoUI.Say(label .. ": " .. go.name .. " created under " .. go.transform.parent.gameObject.name)
    if after then after(go) end
  end)
  return true
end

-- Texts by id from the demo's text table ("Data/texts.json", installed by the
-- data pack update).
local texts = {}
function DemoUI.SetTexts(table) texts = table or {} end
function string.Get(id)
  return texts[tostring(id)] or ("#" .. tostring(id))
end

return DemoUI
