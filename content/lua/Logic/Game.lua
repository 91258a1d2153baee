-- The demo game. After the boot hands over (Game.Start) it brings its content
-- up to date with the resource manager's routines (data pack: texts and game
-- messages; image packs: the sample characters and the picture archives;
-- packages and bundles: panels, a texture, a text and a sound), hides the
-- loading screen, logs in as a guest through the account stand-in, opens
-- the main screen and connects to the game server (login, chat, moves, the
-- other characters' role info). The player walks with the arrow keys or by
-- clicking; C, B, S and P open the chat, bag, status and shop panels.
--
-- Headless (no window) the demo plays a tour by itself: walking in all eight
-- directions, a chat line with a link click, the bag scrolled, the status
-- panel, a purchase,
-- with screenshots at each stop when the client was given a capture folder.
Game = Game or {}

local UI = require "Logic.DemoUI"
require "Logic.MainScreen"
require "Logic.Panels"
require "Logic.BagPanel"

local say = UI.Say
local frames = 0

-- Inside a routine: the frame is saved at its end, so the routine goes on
-- in the next frame.
local function capture(name)
  if DemoCapture and DemoCapture.Screenshot(name) then say("demo: screenshot " .. name) end
  Routine.WaitFrames(1)
end

---------------------------------------------------------------- network
local function onLoginResponse(m)
  Game.playerId = m.player_id
  say(string.format("game server: logged in as %s (player %s, result %d)",
    m.roles[1] and m.roles[1].name or "?", tostring(m.player_id), m.result))
end

local function onRoleInfo(m)
  local look = {}
  for part = 0, 8 do
    local item = m.equipment[part]
    look[part + 1] = item and item.item_id or 0
  end
  local tint = m.color_code ~= 0 and m.color_code or 444444444
  local x, y = m.position and m.position.x or 300, m.position and m.position.y or 300
  if MainScreen.Role(m.role_id) then return end
  MainScreen.AddRole(m.role_id, m.name, look, { 444444444, tint, 444444444, 444444444, 444444444 }, x, y, 0)
  say(string.format("game server: role info %s (level %d, %s) at (%d, %d)", m.name, m.level, tostring(m.job), x, y))
end

local function onChat(m)
  Panels.AddChat(m.sender_name, m.text, m.channel)
end

local function onMove(m)
  if m.role_id == Game.playerId then
    Game.movesEchoed = (Game.movesEchoed or 0) + 1
    return
  end
  local role = MainScreen.Role(m.role_id)
  if role then MainScreen.WalkTo(role, m.position.x, m.position.y) end
end

function Game.SendChat(text)
  if Network.Send(Network.MSG.CHAT, "game.ChatMessage", { channel = "WORLD", text = text }) then
    say("chat sent: " .. text)
  else
    Panels.AddChat(Game.playerName or "me", text)
  end
end

local function sendMove(role, fromX, fromY)
  Network.Send(Network.MSG.MOVE_REQUEST, "game.MoveRequest", {
    role_id = Game.playerId or 0, from = { x = math.floor(fromX), y = math.floor(fromY) },
    to = { x = math.floor(role.x), y = math.floor(role.y) }, direction = role.direction, speed = 1 })
end

local function connect()
  Network.handlers[Network.MSG.LOGIN_RESPONSE] = onLoginResponse
  Network.handlers[Network.MSG.ROLE_INFO] = onRoleInfo
  Network.handlers[Network.MSG.CHAT] = onChat
  Network.handlers[Network.MSG.MOVE_NOTIFY] = onMove
  Network.onConnect = function()
    Network.Send(Network.MSG.LOGIN_REQUEST, "game.LoginRequest", {
      account = Game.playerName, token = LuaHelper.GetQuilloDataInmd(), server_id = 1,
      device_id = LuaHelper.GetQuilloDataUserId(), client_version = 210 })
    say("game server: login sent for " .. Game.playerName)
  end
  Network.onDisconnect = function(code, wasConnected)
    Panels.ShowNotice(string.Get(1007))
    local asked = frames
    Routine.Start(function()
      Routine.WaitCondition(function() return Panels.notice or frames > asked + 300 end)
      Routine.WaitFrames(1)
      capture("disconnected")
    end)
  end
  if Network.messagesLoaded then Network.Connect() end
end

------------------------------------------------------------------ store
local function initStore()
  LuaHelper.InitIAP(function(orderId, productId)
    say("bought " .. productId .. " (order " .. orderId .. ")")
    Game.bought = productId
    Game.SetPoints((Game.points or 0) + (productId == "demo.points.500" and 500 or 100))
    Game.PlayPurchaseEffect()
    if Panels.shop then Panels.shop.status.text = string.Get(1010) .. ": " .. productId end
    LuaHelper.FinishBuy(orderId)
  end, function(...) Util.LogWarning("purchase failed: " .. table.concat({ ... }, " ")) end,
    nil, { "demo.points.100", "demo.points.500" }, "demo-public-key")
end

-- A one-shot sparkle (the fx bundle's "Particle_00001") over the top bar's points.
Game.PURCHASE_EFFECT = 1
function Game.PlayPurchaseEffect()
  local parent = Game.hud and Game.hud.texts[1].transform or OrvParticleManager.particleRoot.transform
  OrvParticleManager.Play(Game.PURCHASE_EFFECT, parent)
  Routine.Start(function()
    Routine.WaitFrames(10)
    local effect = parent:Find("Particle_00001")
    local system = effect and effect.gameObject:GetComponentInChildren("ParticleSystem")
    say("particle: Particle_00001 " .. (system and string.format("playing under %s, %d particles", parent.gameObject.name,
      system.particleCount) or "missing"))
  end)
end

local function buy()
  say("shop: buying demo.points.100")
  LuaHelper.BuyPoint(1)
end

------------------------------------------------------------------ panels
local function toggleBag() return BagPanel.Toggle() end

local function toggleStatus()
  if not Panels.status then
    Panels.OpenStatus({ name = Game.playerName, attributes = { 0.9, 0.5, 0.75, 0.35, 0.8 } })
    return true
  end
  local root = Panels.status.root
  if root.activeSelf then Panels.CloseStatus() else root:SetActive(true); Panels.status.controller:Open() end
  return root.activeSelf
end

local function toggleShop()
  if not Panels.shop or not Panels.shop.root.activeSelf then
    if Panels.shop then Panels.shop.root:SetActive(true); Panels.shop.controller:Open()
    else Panels.OpenShop(buy) end
    return true
  end
  Panels.CloseShop()
  return false
end

------------------------------------------------------------------- hud
-- The top bar comes from the panels' bundle: a prefab with a UIController
-- whose events are the four buttons; its texts carry text ids (@1003@).
HudPanel = HudPanel or {}
local HUD_ACTIONS = {}

function HudPanel.Initialize(root)
  local controller = root:GetComponent("UIController")
  for k, event in ipairs(controller.events) do
    event:SetListener(UIEventKind.PointerClick, function()
      say("hud: " .. event.gameObject.name .. " clicked")
      HUD_ACTIONS[k]()
    end)
  end
end

-- Inside a routine: the top bar, a prefab of the panels' bundle, through the
-- queued asset loads (kept under the lock name "UI").
function Game.OpenHud()
  local prefab, answered
  OrvResourceManager.Load("HudPanel", "UI", function(name, asset) prefab, answered = asset, true end)
  local asked = frames
  Routine.WaitCondition(function() return answered or frames > asked + 300 end)
  if not prefab then
    Util.LogWarning("demo: the panels' bundle has no HudPanel; no top bar")
    return
  end
  local hud = Instantiate(prefab, Game.overlay)
  hud.name = "HudPanel"  -- Initialize calls <root name>.Initialize
  local controller = hud:GetComponent("UIController")
  controller:Initialize("HudPanel")
  controller:Open()
  Game.hud = controller
  say("hud: opened from the bundle, " .. #controller.events .. " buttons, " .. controller.texts[1].text)
end

function Game.SetPoints(points)
  Game.points = points
  if Game.hud then Game.hud.texts[1].text = string.Get(1020) .. " " .. points end
end

-- Clicks a button of the top bar as a pointer would.
local function clickHud(k)
  if Game.hud and Game.hud.events[k] then Game.hud.events[k]:OnPointerClick(nil) else HUD_ACTIONS[k]() end
end

HUD_ACTIONS[1] = function() Game.SendChat("hello from " .. Game.playerName) end
HUD_ACTIONS[2] = function() toggleBag() end
HUD_ACTIONS[3] = function() toggleStatus() end
HUD_ACTIONS[4] = function() toggleShop() end

------------------------------------------------------------------ input
local KEYS = { -- key combination -> direction
  { "down", nil, 0 }, { "down", "left", 1 }, { "left", nil, 2 }, { "up", "left", 3 },
  { "up", nil, 4 }, { "up", "right", 5 }, { "right", nil, 6 }, { "down", "right", 7 },
}

local function keyDirection()
  local best
  for _, k in ipairs(KEYS) do
    if Input.GetKey(k[1]) and (k[2] == nil or Input.GetKey(k[2])) then
      if k[2] or not best then best = k[3] end
    end
  end
  return best
end

-- an icon and a link, in the tour's line and the 'c' key's
local CHAT_EXTRAS = "<quad a=icons s=sword size=20 h=20 c=1 o=4 />, see <url=help>the help</url>"

local function handleInput(dt)
  local player = MainScreen.current and MainScreen.current.player
  if not player then return end
  local direction = keyDirection()
  if direction then
    local fx, fy = player.x, player.y
    MainScreen.Step(player, direction, dt)
    Game.keyWalking = true
    if frames % 6 == 0 then sendMove(player, fx, fy) end
  elseif Game.keyWalking then
    Game.keyWalking = false
    MainScreen.Stop(player)
    sendMove(player, player.x, player.y)
    say(string.format("walk: keys released at (%d, %d) facing %d", player.x, player.y, player.direction))
  end
  if Input.GetMouseButtonDown(0) then
    local p = Input.mousePosition
    local x, y = p.x, Screen.height - p.y
    local events = EventSystem.current
    if not (events and events:IsPointerOverGameObject()) then
      local fx, fy = player.x, player.y
      say(string.format("walk: clicked (%d, %d)", x, y))
      MainScreen.WalkTo(player, x, y)
      player.x, player.y = fx, fy
      Network.Send(Network.MSG.MOVE_REQUEST, "game.MoveRequest", {
        role_id = Game.playerId or 0, from = { x = math.floor(fx), y = math.floor(fy) },
        to = { x = math.floor(x), y = math.floor(y) }, direction = player.direction, speed = 1 })
    end
  end
  if Input.mouseScrollDelta.y ~= 0 and BagPanel.IsShown() then
    say("bag: wheel, " .. BagPanel.Describe())
  end
  if Input.GetKeyDown("b") then toggleBag() end
  if Input.GetKeyDown("s") then toggleStatus() end
  if Input.GetKeyDown("p") then toggleShop() end
  if Input.GetKeyDown("c") then Game.SendChat("hello from " .. Game.playerName .. " " .. CHAT_EXTRAS) end
end

------------------------------------------------------------------- tour
-- The headless tour: each stop runs for a number of frames.
local function tour()
  local player = MainScreen.current.player
  Routine.WaitCondition(function()
    local n = 0
    for _, role in pairs(MainScreen.current.roles) do if role.ready then n = n + 1 end end
    return n >= 3 or frames > Game.tourStart + 150
  end)
  capture("main")
  for direction = 0, 7 do
    local steps = 6 + 2 * direction  -- unequal legs: the walk ends away from its start
    for step = 1, steps do
      local fx, fy = player.x, player.y
      MainScreen.Step(player, direction, luabind.time.deltaTime)
      if step == steps then sendMove(player, fx, fy) end
      Routine.WaitFrames(1)
    end
    say("tour: walked direction " .. direction)
  end
  MainScreen.Stop(player)
  say("tour: walked in eight directions; " .. MainScreen.Describe())
  Routine.WaitFrames(5)
  capture("walk")
  Game.SendChat("hello from the tour " .. CHAT_EXTRAS)
  Routine.WaitCondition(function() return (Panels.chat and #Panels.chat.lines >= 3) or frames > Game.tourStart + 200 end)
  Routine.WaitFrames(5)
  capture("chat")
  -- a click on the link of the last line ("the help", bottom left of the chat)
  local click = PointerEventInfo.New()
  click.position = Vector2.New(330, 35)
  click.pressPosition = click.position
  Panels.chat.text:OnPointerClick(click)
  clickHud(2)
  Routine.WaitCondition(function() return BagPanel.IsShown() or frames > Game.tourStart + 600 end)
  Routine.WaitFrames(40)
  BagPanel.current.bag:Reset(BagPanel.ENTRIES, 5000)
  Routine.WaitFrames(10)
  say("tour: bag scrolled, " .. BagPanel.Describe())
  capture("bag")
  clickHud(2)
  clickHud(3)
  Routine.WaitCondition(function() return Panels.status or frames > Game.tourStart + 600 end)
  Panels.status.volume.value = 0.3
  Routine.WaitFrames(20)
  say("tour: status panel shown")
  capture("status")
  clickHud(3)
  clickHud(4)
  Routine.WaitCondition(function() return Panels.shop or frames > Game.tourStart + 600 end)
  Routine.WaitFrames(3)
  Panels.shop.buy:OnPointerClick(nil)
  Routine.WaitCondition(function() return Game.bought or frames > Game.tourStart + 600 end)
  Routine.WaitFrames(5)
  capture("shop")
  toggleShop()
  say("tour: done; " .. MainScreen.Describe() .. "; chat lines " .. #Panels.chat.lines
    .. "; moves echoed " .. tostring(Game.movesEchoed or 0))
  Game.tourDone = true
end

------------------------------------------------------------------ start
local function hideLoading()
  local rm = OrvResourceManager.instance
  if rm and rm.uiLoading then rm.uiLoading:SetActive(false) end
end

local RM = OrvResourceManager
local DATA_LISTS = { "Data.dat" }
local IMAGE_LISTS = { "Jma.dat", "ETCJmg.dat", "ETCPmg.dat" }

local function updateFailed() return RM.state ~= RM.EState.Normal end

-- Inside a routine: waits for done() while the resource state stays Normal.
local function waitUpdate(done)
  Routine.WaitCondition(function() return done() or updateFailed() end)
  return not updateFailed()
end

-- Inside a routine: the size checks, then the data packs, the image packs
-- (role pictures into "Jma", picture archives into "ETCJmg" and "ETCPmg") and the
-- packages and bundles with the asset index. False when the update stopped
-- behind the resource manager's message box.
local function updateContent()
  RM.currentDownloadSize, RM.currentDepressSize = 0, 0
  RM.UpdateDataPacked(true, DATA_LISTS)
  if not waitUpdate(function() return RM.dataDownloadDone end) then return false end
  RM.UpdateImagePack(true, IMAGE_LISTS)
  if not waitUpdate(function() return RM.checkImageDone end) then return false end
  RM.CheckPackageSzie()
  if not waitUpdate(function() return RM.checkPackageDone end) then return false end
  -- the bundle check compares with the local bundle list, which the base
  -- package brings: on a fresh data folder the packages come first
  local localList = io.open(RM.GetResourceLocalPath("ResourceList.dat"), "rb")
  if localList then
    localList:close()
    RM.CheckResourceSzie()
    if not waitUpdate(function() return RM.checkPackageDone end) then return false end
  end
  say(string.format("update: %d bytes to download, %d bytes to unpack", RM.currentDownloadSize, RM.currentDepressSize))

  RM.UpdateDataPacked(false, DATA_LISTS)
  if not waitUpdate(function() return RM.dataDownloadDone end) then return false end
  RM.UpdateImagePack(false, IMAGE_LISTS)
  if not waitUpdate(function() return RM.checkImageDone and RM.imageDownloadDone end) then return false end
  RM.LoadAllAssets()
  if not waitUpdate(function() return RM.loaded end) then return false end
  say("update: data, image packs, packages and bundles are current")
  return true
end

-- Inside a routine: the art bundle's text (through the byte-stream reader),
-- texture and click sound.
local function loadArt()
  local pending = 3
  RM.LoadData("Welcome", "", function(reader)
    local text = reader:ReadString(reader.length):gsub("%s+$", "")
    Game.welcome = text
    say(string.format("art: text Welcome read (%d bytes): %s", reader.length, text))
    pending = pending - 1
  end)
  RM.Load("Crest", "UI", function(name, texture)
    Game.crest = texture
    say("art: texture " .. name .. (texture and string.format(" %dx%d", texture.width, texture.height) or " missing"))
    pending = pending - 1
  end)
  RM.LoadAudio("Click", function(clip)
    AudioManager.SetClip("Sound/click", clip, "the art bundle")
    pending = pending - 1
  end)
  local asked = frames
  Routine.WaitCondition(function() return pending == 0 or frames > asked + 300 end)
  -- a name no picture archive holds: the texture manager falls back to the bundles
  TextureManager.GetPngSingleTexture("Crest", function(texture)
    say("art: Crest through the picture archives' bundle fallback: " .. (texture and "found" or "missing"))
  end)
end

-- The login screen, a prefab of the login bundle ("LoginPanel") made by the
-- panel manager; LoginPanel.Awake shows the art bundle's text and texture on it.
LoginPanel = LoginPanel or {}

function LoginPanel.Awake(go)
  local controller = go:GetComponent("UIController")
  controller:Initialize("LoginPanel")  -- text ids (the waiting line)
  if Game.welcome then  -- the art bundle's text asset
    local welcome = controller:FindText("LoginWelcome")
    welcome.text = Game.welcome
    welcome.gameObject:SetActive(true)
  end
  if Game.crest then  -- the art bundle's texture
    local crest = controller:FindRawImage("LoginCrest")
    crest.texture = Game.crest
    crest.gameObject:SetActive(true)
  end
  Game.login = { root = go, controller = controller }
  say(string.format("login: from the login bundle (frame %d)", Time.frameCount))
  controller:Open()
end

function Game.OpenLogin()
  UI.CreatePanel("Login", "login", nil, true)
end

local function boot()
  Game.bootFrame = frames
  capture("loading")
  if not updateContent() then
    say("demo: stopped: the update failed (state " .. tostring(RM.state) .. "; the message box quits)")
    return
  end
  local cjson = require "cjson.safe"
  local texts = RM.ReadText("Data/texts.json")
  UI.SetTexts(texts ~= "" and cjson.decode(texts) or {})
  local descriptor = RM.ReadByte("Data/game.pb")
  if descriptor then Network.LoadMessages(descriptor) end
  RolePicManager.Init()
  TextureManager.Init()
  loadArt()
  -- icons of the chat and the status panel: the atlas list "Atlas" of the
  -- atlas bundle, its sprites cut from that bundle's textures
  OrvAtlasManager.Initialize()
  Routine.WaitCondition(function() return OrvAtlasManager.initialized end)
  local atlas = OrvAtlasManager.instance
  say("demo: icons " .. (OrvAtlasManager.Get("icons", "coin") and "found" or "missing")
    .. (atlas and string.format(" (atlas list %s, %d sprites)", atlas.name, #atlas.sprites) or " (no atlas list)"))
  -- the purchase effect's template, loaded before it is needed
  OrvParticleManager.PreLoad(Game.PURCHASE_EFFECT)

  -- the panels' canvas: the panel manager's panels go here
  local overlay = UI.Canvas("PanelCanvas", 20)
  overlay.tag = "GuiCamera"
  Game.overlay = overlay.rectTransform
  -- the login screen (a panel of the login bundle) and, hidden below it,
  -- the main screen's panel load together; the guest login runs through
  -- the account stand-in meanwhile
  Game.OpenLogin()
  MainScreen.Create()
  if QuilloIDController and QuilloIDController.instant and not LuaHelper.IsTHLogin() then
    say(string.format("Game.Start: logging in as a guest (frame %d)", Time.frameCount))
    QuilloIDController.instant:touchGuest()
  end
  local asked = frames
  Routine.WaitCondition(function() return Game.login or frames > asked + 300 end)
  hideLoading()
  Routine.WaitFrames(1)
  capture("login")
  Routine.WaitCondition(function() return Game.loggedIn end)

  local id = LuaHelper.GetQuilloDataMasterId()
  Game.playerName = (id ~= nil and id ~= "") and id or "guest"
  -- the main screen is the lowest of the panels; the others come once it is there
  Routine.WaitCondition(function() return MainScreen.current or frames > asked + 300 end)
  if Game.login then
    Game.login.controller:Close()
    Game.login.root:SetActive(false)
  end
  if not MainScreen.current then
    Util.LogError("demo: stopped: the main screen's panel did not come")
    return
  end
  MainScreen.Open(Game.playerName)
  Panels.OpenChat()
  BagPanel.Create(false)  -- made ahead, shown by the Bag button
  Game.OpenHud()
  initStore()
  connect()
  Game.ready = true
  Game.tourStart = frames
  say(string.format("demo: ready at frame %d", Time.frameCount))
  if DemoCapture and DemoCapture.Ready then DemoCapture.Ready() end  -- a scripted run's input starts here
  if Game.autoTour then tour() end
end

function Game.Start()
  frames = 0
  say("Game.Start: version " .. LuaHelper.GetVersion() .. ", device level " .. tostring(DeviceInfo.GetDeviecLevel()))
  -- a window means a player; headless runs play the tour
  Game.autoTour = os.getenv("ORV_DEMO_TOUR") == "1"
    or (os.getenv("ORV_DEMO_TOUR") ~= "0" and DemoCapture ~= nil and DemoCapture.enabled)
  Routine.Start(function()
    local ok, err = xpcall(boot, debug.traceback)
    if not ok then Util.LogError("demo: " .. tostring(err)) end
  end)
end

function Game.Update()
  frames = frames + 1
  if not Game.ready then return end
  local dt = luabind.time.deltaTime
  if not Game.autoTour then handleInput(dt) end
  MainScreen.Update(dt)
  if BagPanel.IsShown() then BagPanel.HideOutside() end
  if frames % 90 == 0 then say(string.format("Game.Update #%d: %s", frames, MainScreen.Describe())) end
end

function Game.OnApplicationFocus(hasFocus)
  say("Game.OnApplicationFocus " .. tostring(hasFocus))
end

function Game.OnApplicationPause(paused)
  say("Game.OnApplicationPause " .. tostring(paused))
end

function Game.OnApplicationQuit()
  say("Game.OnApplicationQuit after " .. frames .. " updates; " .. MainScreen.Describe()
    .. "; tour " .. (Game.tourDone and "done" or "not done"))
end

-- The account stand-in's answer (by name from the login components).
function Game.QuilloLoginSuccess(isAutologin, scene)
  say("Game.QuilloLoginSuccess " .. tostring(isAutologin) .. " " .. scene .. ", guest " .. tostring(LuaHelper.IsTHGuest()))
  Game.loggedIn = true
end
