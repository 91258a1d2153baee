-- The main screen: a prefab of the "main" bundle ("MainPanel": the map's
-- background, the icon row, the title, the player's character and a
-- template for the characters the game server describes), made by the panel
-- manager under the "GuiCamera" canvas as its lowest panel. MainPanel.Awake
-- fills it through its UIController: the pictures from the image archives,
-- the player's name and look. Each character is a JmpDrawer walking in
-- eight directions. Map positions are pixels from the top-left corner of the
-- screen.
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

-- Starts drawing a character element of the panel (the player's, or a copy
-- of the template). look: nine picture ids; tints: five tint codes.
local function dress(go, id, name, look, tints, x, y, direction)
  local screen = MainScreen.current
  go.name = "Role" .. id
  local drawer = go.transform:Find("Picture").gameObject:GetComponent("JmpDrawer")
  go.transform:Find("Name").gameObject:GetComponent("Text").text = name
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
  place(role)
  return role
end

-- Another character on the map: a copy of the panel's character template.
function MainScreen.AddRole(id, name, look, tints, x, y, direction)
  local screen = MainScreen.current
  local go = Instantiate(screen.roleTemplate, screen.map)
  go:SetActive(true)
  return dress(go, id, name, look, tints, x, y, direction)
end

-- The main screen's panel: its root stretches over the canvas; nothing of it
-- takes a pointer event (a click that hits no panel above is a walking
-- target).
MainPanel = MainPanel or {}

function MainPanel.Awake(go)
  local controller = go:GetComponent("UIController")
  controller:Initialize("MainPanel")  -- text ids (title and help)
  go.transform:SetAsFirstSibling()    -- below every other panel
  local screen = { root = go, controller = controller, roles = {} }
  MainScreen.current = screen
  -- the meadow with its path and pond: a picture of the image archives the
  -- image pack update installed ("ETCJmg/demo_bg.jmg"), drawn stretched
  local picture = controller:FindRawImage("Picture")
  picture.texture = TextureManager.GetJpg(ETextureUseType.UI, "bg_meadow")
  if picture.texture then
    UI.Say(string.format("main screen: background bg_meadow from the image archive (%dx%d)",
      picture.texture.width, picture.texture.height))
  else
    -- no archive installed: the same map in the panel's solid parts
    Util.LogWarning("main screen: no background picture; drawing the map in panels")
    picture.enabled = false
    controller:FindGameObject("Path"):SetActive(true)
    controller:FindGameObject("Pond"):SetActive(true)
  end
  -- the row of icons from the icon archive ("ETCPmg/demo_icons.pmg")
  local shown = 0
  for _, icon in ipairs({ "coin", "gem", "potion", "sword" }) do
    local image = controller:FindRawImage("Icon_" .. icon)
    TextureManager.SetPng(ETextureUseType.UI, "icon_" .. icon, image)
    if image.texture then shown = shown + 1 end
  end
  UI.Say("main screen: " .. shown .. " icons from the image archive")
  screen.map = controller:FindGameObject("Map").transform
  screen.roleTemplate = controller:FindGameObject("RoleTemplate")
  UI.Say(string.format("main screen: from the main bundle (frame %d)", Time.frameCount))
  -- hidden (Initialize hides the panel) until MainScreen.Open
end

-- Makes the panel (over a few frames: its bundle is read first), hidden:
-- MainScreen.current is set once it is there.
function MainScreen.Create()
  UI.CreatePanel("Main", "main screen", nil, true)
end

-- Shows the panel made by MainScreen.Create for the player, and starts
-- drawing the player's character.
function MainScreen.Open(playerName)
  local screen = MainScreen.current
  local controller = screen.controller
  controller:Open()
  local title = controller:FindText("Title")
  title.text = title.text .. " - " .. playerName
  screen.player = dress(controller:FindGameObject("Player"), 0, playerName, MainScreen.PLAYER_LOOK,
    MainScreen.PLAYER_TINTS, 640, 420, 0)
  UI.Say("main screen: opened for " .. playerName)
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
