-- The demo game's side of the game server connection. Every frame body is a
-- 2-byte little-endian message id and the pb bytes of a game.proto message.
-- The server's address comes from the environment (ORV_GAME_SERVER,
-- "host:port", set by scripts/run-demo.sh); without it the demo plays alone.
Network = Network or {}
local pb = require "pb"

local names = { [101] = "Connect", [102] = "Exception", [103] = "Disconnect", [104] = "Message", [105] = "Internet" }
local MSG = { LOGIN_REQUEST = 1, LOGIN_RESPONSE = 2, CHAT = 3, MOVE_REQUEST = 4, MOVE_NOTIFY = 5, ROLE_INFO = 6 }
Network.MSG = MSG
local TYPES = { [2] = "game.LoginResponse", [3] = "game.ChatMessage", [5] = "game.MoveNotify", [6] = "game.RoleInfo" }

Network.connected = false
Network.handlers = {}   -- message id -> fn(message)

local function say(text) print("[lua] " .. text) end

function Network.Start()
  say("Network.Start: device address " .. NetworkManager.ipAddress)
end

-- "host:port" of the game server, or nil.
function Network.ServerAddress()
  local address = os.getenv("ORV_GAME_SERVER")
  if not address then return nil end
  local host, port = address:match("^([%w%.%-]+):(%d+)$")
  if not host then
    Util.LogWarning("ORV_GAME_SERVER is not host:port: " .. address)
    return nil
  end
  return host, tonumber(port)
end

function Network.LoadMessages(descriptorBytes)
  local ok, reason = pb.load(descriptorBytes)
  if not ok then Util.LogError("game.proto messages could not be loaded: " .. tostring(reason)) end
  Network.messagesLoaded = ok
  return ok
end

function Network.Connect()
  local host, port = Network.ServerAddress()
  if not host then
    say("Network: no game server given (ORV_GAME_SERVER); playing alone")
    return false
  end
  say(string.format("Network: connecting to %s:%d", host, port))
  LuaHelper.GetNetManager():Connect(host, port)
  return true
end

function Network.Send(id, typeName, message)
  if not Network.connected then return false end
  local bytes = string.char(id % 256, math.floor(id / 256)) .. pb.encode(typeName, message)
  LuaHelper.GetNetManager():Send(bytes)
  return true
end

local function dispatch(data)
  if #data < 2 then
    Util.LogWarning("Network: a frame body without a message id")
    return
  end
  local id = data:byte(1) + data:byte(2) * 256
  local typeName = TYPES[id]
  if not typeName then
    Util.LogWarning("Network: unknown message id " .. id)
    return
  end
  local message, reason = pb.decode(typeName, data:sub(3))
  if not message then
    Util.LogWarning("Network: undecodable " .. typeName .. ": " .. tostring(reason))
    return
  end
  local handler = Network.handlers[id]
  if handler then handler(message) end
end

function Network.OnSocket(code, data)
  if code == Protocal.Message then
    if Network.messagesLoaded then dispatch(data) end
    return
  end
  say(string.format("Network.OnSocket %d (%s)", code, names[code] or "?"))
  if code == Protocal.Connect then
    Network.connected = true
    if Network.onConnect then Network.onConnect() end
  elseif code == Protocal.Exception or code == Protocal.Disconnect then
    local was = Network.connected
    Network.connected = false
    if Network.onDisconnect then Network.onDisconnect(code, was) end
  end
end

function Network.Unload()
  say("Network.Unload")
end
