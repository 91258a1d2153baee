-- The demo game's side of the game server connection: it only reports the
-- socket events it gets.
Network = Network or {}

local names = { [101] = "Connect", [102] = "Exception", [103] = "Disconnect", [104] = "Message", [105] = "Internet" }

function Network.Start()
  print("[lua] Network.Start: device address " .. NetworkManager.ipAddress)
  NetworkManager.AddEvent(Protocal.Message, "hello")
end

function Network.OnSocket(code, data)
  print(string.format("[lua] Network.OnSocket %d (%s), %d bytes", code, names[code] or "?", #data))
end

function Network.Unload()
  print("[lua] Network.Unload")
end
