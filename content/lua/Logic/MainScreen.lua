-- The main screen: a background, the player's character and the characters
-- the game server describes, each a JmpDrawer walking in eight directions.
-- Map positions are pixels from the top-left corner of the screen.
-- Directions: 0 down, 1 down-left, 2 left, 3 up-left, 4 up, 5 up-right,
-- 6 right, 7 down-right (the walking pose's animation ids 0..7).
MainScreen = MainScreen or {}

local UI = require "Logic.DemoUI"

MainScreen.SPEED = 120          -- map pixels per second
MainScreen.PLAYER_LOOK = { 1001, 121, 0, 401, 501, 3001, 3101, 601, 2324 }
MainScreen.PLAYER_TINTS = { 444444444, 447744444, 444444444, 444444444, 444444444 }
local POSES = { 0, 8 }          -- walking and standing

local DIRECTIONS = {            -- direction -> unit step (y down)
  [0] = { 0, 1 }, [1] = { -0.7071, 0.7071 }, [2] = { -1, 0 }, [3] = { -0.7071, -0.7071 },
  [4] = { 0, -1 }, [5] = { 0.7071, -0.7071 }, [6] = { 1, 0 }, [7] = { 0.7071, 0.7071 },
}
MainScreen.DIRECTIONS = DIRECTIONS

function MainScreen.DirectionOf(dx, dy)
  if math.abs(dx) < 1e-6 and math.abs(dy) < 1e-6 then return nil end
  local angle = math.atan2(dx, dy)  -- 0 down, growing towards the right
  local sector = math.floor(angle / (math.pi / 4) + 0.5) % 8
  -- sector counts towards the right (down, down-right, right, ...); directions count towards the left
  return (8 - sector) % 8
end

local function place(role)
  role.go.rectTransform.anchoredPosition = Vector2.New(role.x, -role.y)
end

local function show(role)
  if not role.ready then return end
  local animation = role.walking and role.direction or (8 + role.direction)
  if role.shown ~= animation then
    role.drawer:Draw(animation, 0)
    role.shown = animation
  end
end

-- A character on the map. look: nine picture ids; tints: five tint codes.
function MainScreen.AddRole(id, name, look, tints, x, y, direction)
  local screen = MainScreen.current
  -- the drawer places its picture itself, so it sits on a child of the
  -- element that walks
  local go = UI.Box("Role" .. id, screen.map, x, -y, 2, 2, 0, 1)
  local picture = UI.Box("Picture", go.rectTransform, 0, 0, 96, 128, 0.5, 0.5)
  picture:AddComponent("RawImage")
  local drawer = picture:AddComponent("JmpDrawer")
  local label = UI.Label("Name", go.rectTransform, 0, 90, 160, 24, name, 16, 0.5, 0.5)
  label.alignment = Alignment.Center
  local role = { id = id, name = name, go = go, drawer = drawer, x = x, y = y,
                 direction = direction or 0, walking = false }
  drawer.luaListener = function()
    role.ready = true
    role.shown = nil
    UI.Say(string.format("main screen: %s drawn (%s)", name, drawer.active and "atlas ready" or "no atlas"))
    show(role)
  end
  local ok, err = pcall(function()
    drawer:GenerateAndDraw(look[1], look[2], look[3], look[4], look[5], look[6], look[7], look[8], look[9],
      tints[1], tints[2], tints[3], tints[4], tints[5], POSES)
  end)
  if not ok then Util.LogWarning("main screen: " .. name .. " cannot be drawn: " .. tostring(err)) end
  screen.roles[id] = role
  MainScreen.PassClicks(go)
  place(role)
  return role
end

function MainScreen.Open(playerName)
  local root = UI.Canvas("MainCanvas", 10)
  local screen = { root = root, roles = {} }
  MainScreen.current = screen
  local bg = UI.Stretch("Background", root.rectTransform)
  bg:AddComponent("Image").color = Color.New(0.16, 0.30, 0.18, 1)
  -- a path across the meadow and a pond: something to walk past
  UI.Panel("Path", bg.rectTransform, 0, 300, 1280, 90, 0, 0, 0.55, 0.45, 0.30)
  UI.Panel("Pond", bg.rectTransform, 980, 60, 220, 140, 0, 0, 0.20, 0.40, 0.70)
  screen.ground = bg
  screen.map = UI.Stretch("Map", root.rectTransform).rectTransform
  UI.Label("Title", root.rectTransform, -16, 250, 600, 36, string.Get(1001) .. " - " .. playerName, 26, 1, 0)
    .alignment = Alignment.CenterRight
  UI.Label("Help", root.rectTransform, -16, 218, 700, 28, string.Get(1009), 18, 1, 0).alignment = Alignment.CenterRight
  screen.player = MainScreen.AddRole(0, playerName, MainScreen.PLAYER_LOOK, MainScreen.PLAYER_TINTS, 640, 420, 0)
  MainScreen.PassClicks(root)
  UI.Say("main screen: opened for " .. playerName)
  return screen
end

-- The map takes no pointer events of its own: a click that hits nothing of
-- the panels above it is a walking target.
function MainScreen.PassClicks(go)
  for _, kind in ipairs({ "Image", "Text", "RawImage" }) do
    for _, graphic in ipairs(go:GetComponents(kind)) do graphic.raycastTarget = false end
  end
  local t = go.transform
  for i = 0, t.childCount - 1 do MainScreen.PassClicks(t:GetChild(i).gameObject) end
end

function MainScreen.Role(id)
  return MainScreen.current and MainScreen.current.roles[id]
end

-- Moves a role towards (x, y) at SPEED; onArrive() when it gets there.
function MainScreen.WalkTo(role, x, y)
  local direction = MainScreen.DirectionOf(x - role.x, y - role.y)
  if not direction then return end
  role.target = { x = x, y = y }
  role.direction = direction
  role.walking = true
  show(role)
end

-- One step of walking in a direction (keys): dt seconds.
function MainScreen.Step(role, direction, dt)
  local d = DIRECTIONS[direction]
  role.direction = direction
  role.walking = true
  role.target = nil
  role.x = math.max(40, math.min(1240, role.x + d[1] * MainScreen.SPEED * dt))
  role.y = math.max(120, math.min(700, role.y + d[2] * MainScreen.SPEED * dt))
  place(role)
  show(role)
end

function MainScreen.Stop(role)
  if role.walking then
    role.walking = false
    role.target = nil
    show(role)
  end
end

function MainScreen.Update(dt)
  local screen = MainScreen.current
  if not screen then return end
  for _, role in pairs(screen.roles) do
    local t = role.target
    if t then
      local dx, dy = t.x - role.x, t.y - role.y
      local distance = math.sqrt(dx * dx + dy * dy)
      local step = MainScreen.SPEED * dt
      if distance <= step then
        role.x, role.y = t.x, t.y
        place(role)
        MainScreen.Stop(role)
      else
        role.x, role.y = role.x + dx / distance * step, role.y + dy / distance * step
        place(role)
      end
    end
  end
end

function MainScreen.Describe()
  local screen = MainScreen.current
  if not screen then return "closed" end
  local n, ready = 0, 0
  for _, role in pairs(screen.roles) do
    n = n + 1
    if role.ready then ready = ready + 1 end
  end
  local p = screen.player
  return string.format("%d characters (%d drawn), player at (%d, %d) facing %d", n, ready, p.x, p.y, p.direction)
end

return MainScreen
