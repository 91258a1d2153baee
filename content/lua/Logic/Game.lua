-- The demo game: prints what it is asked to do, so that a run of the client
-- shows the boot hand-over.
Game = Game or {}

local frames = 0

local function say(text)
  print("[lua] " .. text)
end

function Game.Start()
  frames = 0
  local cjson = require "cjson"
  local modules = {}
  for _, name in ipairs({ "pb", "lpeg", "bit", "socket.core", "cjson", "cjson.safe" }) do
    modules[#modules + 1] = name .. "=" .. (package.loaded[name] and "yes" or "no")
  end
  say("Game.Start: " .. table.concat(modules, " "))
  say("Game.Start: settings " .. cjson.encode({ app = AppConst.AppName, frameRate = AppConst.GameFrameRate }))
  local lua = Facade.GetManager("LuaManager")
  say("Game.Start: LuaManager " .. (lua and "found" or "missing") .. ", SoundManager "
    .. (Facade.GetManager("SoundManager") and "found" or "not made"))
  say("Game.Start: version " .. LuaHelper.GetVersion() .. ", md5('') = " .. Util.md5("")
    .. ", network manager " .. (LuaHelper.GetNetManager() and "found" or "missing")
    .. ", device level " .. tostring(DeviceInfo.GetDeviecLevel()))
  FrameEvents.OnUpdate:Add(function() Game.beats = (Game.beats or 0) + 1 end)
  require("Logic.BagPanel").Open()
  say("Game.Start: bag panel " .. BagPanel.Describe())
end

function Game.Update()
  frames = frames + 1
  BagPanel.Play(frames)
  if frames == 1 or frames % 10 == 0 then
    say(string.format("Game.Update #%d at %.2f s (FrameEvents.OnUpdate ran %d times)", frames, Time.time, Game.beats or 0))
  end
end

function Game.OnApplicationFocus(hasFocus)
  say("Game.OnApplicationFocus " .. tostring(hasFocus))
end

function Game.OnApplicationPause(paused)
  say("Game.OnApplicationPause " .. tostring(paused))
end

function Game.OnApplicationQuit()
  say("Game.OnApplicationQuit after " .. frames .. " updates; bag panel " .. BagPanel.Describe())
end

-- The account and the store, through the desktop stand-ins: a guest login
-- when there is none, then one purchase confirmed as the server would.
function Game.QuilloLoginSuccess(isAutologin, scene)
  say("Game.QuilloLoginSuccess " .. tostring(isAutologin) .. " " .. scene .. ", guest " .. tostring(LuaHelper.IsTHGuest()))
  LuaHelper.InitIAP(function(orderId, productId)
    say("bought " .. productId .. " (order " .. orderId .. ")")
    LuaHelper.FinishBuy(orderId)
  end, nil, nil, { "demo.points.100", "demo.points.500" }, "demo-public-key")
  Game.buyAfterFrames = 2
end

local function serviceStep()
  if Game.buyAfterFrames then
    Game.buyAfterFrames = Game.buyAfterFrames - 1
    if Game.buyAfterFrames == 0 then
      Game.buyAfterFrames = nil
      LuaHelper.BuyPoint(1)
    end
  end
end

local startGame = Game.Start
function Game.Start()
  startGame()
  if QuilloIDController and QuilloIDController.instant and not LuaHelper.IsTHLogin() then
    say("Game.Start: logging in as a guest")
    QuilloIDController.instant:touchGuest()
  end
end

local updateGame = Game.Update
function Game.Update()
  updateGame()
  serviceStep()
end
