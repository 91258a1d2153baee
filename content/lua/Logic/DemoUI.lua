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

-- The demo's own files (texts, messages, characters, panels) are listed in
-- "ResourcesPacked/DemoFiles.dat" of the version: "<server path>|<md5>|<local
-- path>" lines, server paths below the version's folder, local ones below the
-- data folder. The list is read fresh at each start; without it (no server)
-- the installed files are used as they are.
local files = {}   -- local path -> { server =, md5 = }
DemoUI.listLoaded = false

local function serverUrl(path)
  local packed = path:match("^ResourcesPacked/(.+)$")
  if packed then return OrvResourceManager.GetResourcePackedPath(packed) end
  local resource = path:match("^Android/Resources/(.+)$")
  if resource then return OrvResourceManager.GetResourcePath(resource) end
  return nil
end

-- Inside a routine.
function DemoUI.LoadFileList()
  local request = WebRequest.Get(OrvResourceManager.GetResourcePackedPath("DemoFiles.dat")):Send()
  Routine.WaitCondition(function() return request.isDone end)
  if request.result ~= WebRequestResult.Success then
    Util.LogWarning("demo: no file list (" .. request.error .. "); using the installed files")
    return false
  end
  for line in request.text:gmatch("[^\n]+") do
    local server, md5, localName = line:match("^([^|]+)|(%x+)|([^|]+)$")
    -- names stay below the data folder
    if server and not localName:find("%.%.") and not localName:find("^/") and not localName:find("\\", 1, true)
      and serverUrl(server) then
      files[localName] = { server = server, md5 = md5:lower() }
    else
      Util.LogWarning("demo: file list line refused: " .. line)
    end
  end
  DemoUI.listLoaded = true
  return true
end

-- The list's entry for a local name: { server =, md5 = } or nil.
function DemoUI.Listed(localName) return files[localName] end

local function currentMd5(path)
  local ok, digest = pcall(Util.md5file, path)
  return ok and digest or nil
end

-- Inside a routine: the bytes of a listed file, fetched when the installed
-- one is missing or differs from the list; saved through a staged name.
-- Returns the bytes or nil.
function DemoUI.Fetch(localName)
  local localPath = OrvResourceManager.GetResourceLocalPath(localName)
  local entry = files[localName]
  local installed = readFile(localPath)
  if installed and #installed > 0 and (not entry or currentMd5(localPath) == entry.md5) then return installed end
  if not entry then
    Util.LogWarning("demo: " .. localName .. " is neither installed nor listed")
    return nil
  end
  local request = WebRequest.Get(serverUrl(entry.server)):Send()
  Routine.WaitCondition(function() return request.isDone end)
  if request.result ~= WebRequestResult.Success then
    Util.LogWarning("demo: fetching " .. entry.server .. " failed: " .. request.error)
    return installed
  end
  local bytes = request.bytes
  if Util.md5(bytes) ~= entry.md5 then
    Util.LogError("demo: " .. entry.server .. " does not match its digest; not installed")
    return installed
  end
  mkdirs(localPath:match("^(.*)/[^/]*$"))
  local tmp = localPath .. ".part"
  local f, err = io.open(tmp, "wb")
  local written = f and f:write(bytes)
  local closed = f and f:close()
  if not (written and closed) then
    -- a full or read-only disk: the resource manager's message box says so
    os.remove(tmp)
    Util.LogError("demo: saving " .. localName .. " failed: " .. tostring(err or "write failed"))
    OrvResourceManager.state = OrvResourceManager.EState.SaveDataError
    return nil
  end
  os.rename(tmp, localPath)  -- a crash never leaves half a file under the real name
  DemoUI.Say("demo: fetched " .. localName .. " (" .. #bytes .. " bytes)")
  return bytes
end

-- Inside a routine: a listed bundle (<name>.bnd3d in the data folder), loaded; or nil.
function DemoUI.FetchBundle(name)
  local file = name .. ".bnd3d"
  if not DemoUI.Fetch(file) then return nil end
  return AssetBundle.LoadFromFile(OrvResourceManager.GetResourceLocalPath(file))
end

return DemoUI
