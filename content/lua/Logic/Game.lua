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
