-- Small helpers of the demo's screens: elements placed in a parent, solid
-- panels, labels, the texts (string.Get) and plain files fetched from the
-- update server into the data folder.
DemoUI = DemoUI or {}

local ffi = require "ffi"
pcall(ffi.cdef, "int mkdir(const char *path, unsigned int mode);")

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

-- Texts by id from the demo's text table ("Data/texts.json").
local texts = {}
function DemoUI.SetTexts(table) texts = table or {} end
function string.Get(id)
  return texts[tostring(id)] or ("#" .. tostring(id))
end

local function mkdirs(path)
  local sofar = ""
  for part in path:gmatch("[^/]+") do
    sofar = sofar .. "/" .. part
    ffi.C.mkdir(sofar, 493)  -- 0755; an existing folder is fine
  end
end

local function readFile(path)
  local f = io.open(path, "rb")
  if not f then return nil end
  local bytes = f:read("*a")
  f:close()
  return bytes
end

-- Inside a routine: the bytes of a file below the version's packed-resources
-- folder, kept at the same relative path in the data folder. A file already
-- installed is not fetched again. Returns the bytes or nil.
function DemoUI.Fetch(relative)
  local localPath = OrvResourceManager.GetResourcePackedLocalPath(relative)
  local bytes = readFile(localPath)
  if bytes and #bytes > 0 then return bytes end
  local request = WebRequest.Get(OrvResourceManager.GetResourcePackedPath(relative)):Send()
  Routine.WaitCondition(function() return request.isDone end)
  if request.result ~= WebRequestResult.Success then
    Util.LogWarning("demo: fetching " .. relative .. " failed: " .. request.error)
    return nil
  end
  bytes = request.bytes
  mkdirs(localPath:match("^(.*)/[^/]*$"))
  local tmp = localPath .. ".part"
  local f, err = io.open(tmp, "wb")
  local written = f and f:write(bytes)
  local closed = f and f:close()
  if not (written and closed) then
    -- a full or read-only disk: the resource manager's message box says so
    os.remove(tmp)
    Util.LogError("demo: saving " .. relative .. " failed: " .. tostring(err or "write failed"))
    OrvResourceManager.state = OrvResourceManager.EState.SaveDataError
    return nil
  end
  os.rename(tmp, localPath)  -- a crash never leaves half a file under the real name
  DemoUI.Say("demo: fetched " .. relative .. " (" .. #bytes .. " bytes)")
  return bytes
end

return DemoUI
