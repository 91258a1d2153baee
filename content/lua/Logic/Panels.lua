-- The demo's panels over the main screen: chat (rich text with links), the
-- status panel (radar chart, sliders, an animated image), the shop and the
-- disconnected notice, each a prefab of its own bundle, made by the panel
-- manager and driven through its UIController.
Panels = Panels or {}

local UI = require "Logic.DemoUI"

-- Link clicks in rich text arrive here (by name, from the widget).
TextParse = TextParse or {}
function TextParse.OnClickUrl(target, position)
  UI.Say("chat link clicked: " .. tostring(target))
  if target == "help" then Panels.AddChat("server", string.Get(1009)) end
end

-- Click sounds: the event components call this by name.
AudioManager = AudioManager or {}
local clips = {}
-- A clip loaded elsewhere (the art bundle's click) for a path.
function AudioManager.SetClip(path, clip, from)
  clips[path] = clip or false
  UI.Say("sound: " .. path .. (clip and string.format(" loaded (%.3f s) from %s", clip.length, from) or " missing"))
end
function AudioManager.PlayOnce(path, delay)
  Panels.clicks = (Panels.clicks or 0) + 1
  local clip = clips[path]  -- set from the art bundle; nothing plays before it came
  if not clip then return end
  if not AudioManager.source then
    local go = GameObject.New("DemoSounds")
    AudioManager.source = go:AddComponent("AudioSource")
  end
  AudioManager.source:PlayOneShot(clip, 1)
end

------------------------------------------------------------------ chat
local CHAT_LINES = 6
-- The chat's lines, kept while the panel is still being made (lines that
-- arrive before it are shown once it is there).
local chatLines = {}

-- The chat panel is a prefab of the "chat" bundle ("ChatPanel"), made by the
-- panel manager under the "GuiCamera" canvas; ChatPanel.Awake finds its rich
-- text through its UIController and opens it.
ChatPanel = ChatPanel or {}

function ChatPanel.Awake(go)
  local controller = go:GetComponent("UIController")
  controller:Initialize("ChatPanel")  -- text ids (the title)
  controller.onOpen = function() UI.Say("panel chat opened") end
  controller.onClose = function() UI.Say("panel chat closed") end
  local chat = { root = go, lines = chatLines, controller = controller, text = controller:FindText("ChatText") }
  Panels.chat = chat
  Panels.KeepNoticeOnTop()
  chat.text.text = table.concat(chatLines, "\n")
  UI.Say(string.format("chat: from the chat bundle, %d lines, %d links (frame %d)", #chatLines, chat.text.linkCount,
    Time.frameCount))
  controller:Open()
end

-- The panel is made over a few frames (its bundle is read first).
function Panels.OpenChat()
  if not Facade.GetManager("PanelManager") then
    Util.LogWarning("chat: no panel manager")
    return
  end
  Panels.AddChat("server", string.Get(1008) .. " <quad a=icons s=coin size=20 h=20 c=1 o=4 /><quad a=icons s=gem size=20 h=20 c=1 o=4 />")
  UI.CreatePanel("Chat", "chat")
end

local COLOURS = { server = "#ffd27f", WORLD = "#9fe0ff", SYSTEM = "#ffd27f" }

function Panels.AddChat(sender, line, channel)
  local colour = COLOURS[channel or ""] or COLOURS[sender] or "#b8ffb0"
  chatLines[#chatLines + 1] = string.format("<color=%s>[%s]</color> %s", colour, sender, line)
  while #chatLines > CHAT_LINES do table.remove(chatLines, 1) end
  local chat = Panels.chat
  if not chat then
    UI.Say(string.format("chat: [%s] %s (panel still loading)", sender, line))
    return
  end
  chat.text.text = table.concat(chatLines, "\n")
  UI.Say(string.format("chat: [%s] %s (%d links)", sender, line, chat.text.linkCount))
end

---------------------------------------------------------------- status
local ATTRIBUTES = { 1011, 1012, 1013, 1014, 1015 }

-- The status panel is a prefab of the "status" bundle ("StatusPanel"), made
-- by the panel manager under the "GuiCamera" canvas; StatusPanel.Awake finds
-- its widgets through its UIController and gives them their values.
StatusPanel = StatusPanel or {}

local function slider(controller, name, label, value, onChange)
  local widget = controller:FindSlider(name .. "Track")
  local fill = widget.transform:Find(name .. "Fill").gameObject.rectTransform
  widget:AddValueChangedListener(function(v)
    fill.sizeDelta = Vector2.New(240 * v, 14)
  end)
  widget:AddListener(function(s)
    UI.Say(string.format("status: %s slider at %.2f", label, s.value))
    if onChange then onChange(s.value) end
  end)
  widget.value = value
  return widget
end

function StatusPanel.Initialize(root)
  UI.Say("status: panel " .. root.name .. " initialised")
end

function StatusPanel.Awake(go)
  local controller = go:GetComponent("UIController")
  controller:Initialize("StatusPanel")  -- text ids, then StatusPanel.Initialize
  controller.onOpen = function() UI.Say("panel status opened") end
  controller.onClose = function() UI.Say("panel status closed") end
  local role = Panels.statusRole or {}
  local status = { root = go, controller = controller }
  Panels.status = status  -- before the values are set: SetAttributes reads it
  local title = controller:FindText("StatusTitle")
  title.text = title.text .. ": " .. tostring(role.name)
  -- the radar chart: five attributes over the chart's own rings
  status.radar = controller:FindGameObject("Radar"):GetComponent("UIPolygon")
  Panels.SetAttributes(role.attributes or { 0.8, 0.6, 0.9, 0.4, 0.7 })
  status.volume = slider(controller, "Volume", string.Get(1016), 0.7)
  status.brightness = slider(controller, "Brightness", string.Get(1017), 0.4, function(v)
    Panels.SetAttributes({ 0.9, 0.5 + 0.4 * v, 0.75, 0.35, 0.8 })
  end)
  -- the name field: what the player types is logged, at most 16 characters
  local input = controller:FindInputField("NameField")
  input:AddListener(function(text) UI.Say("status: name field '" .. text .. "'") end)
  input.text = tostring(role.name)
  status.name = input
  -- the strip of four frames ("panels/PulseStrip" of the bundle) plays by
  -- itself as the prefab sets it up; the atlas's frames pulse, pulse1,
  -- pulse2, pulse3 come from the atlas manager
  status.pulse = controller:FindRawImage("Pulse")
  local strip = status.pulse.texture
  UI.Say("status: strip " .. (strip and string.format("%s %dx%d, %d frames", strip.name, strip.width, strip.height,
    status.pulse.shiftCount) or "missing"))
  local gif = controller:FindGameObject("Star"):GetComponent("UIGifImage")
  gif:SetSprite("icons", "pulse", 4)
  status.star = gif
  UI.Say(string.format("status: from the status bundle, %d sliders, name field '%s' (frame %d)", #controller.sliders,
    input.text, Time.frameCount))
  controller:Open()
end

-- The panel is made over a few frames (its bundle is read first); a second
-- call while it loads does nothing.
function Panels.OpenStatus(role)
  Panels.statusRole = role
  UI.CreatePanel("Status", "status")
end

-- values: 0..1 per attribute.
function Panels.SetAttributes(values)
  local status = Panels.status
  if not status then return end
  local distances = {}
  for k = 1, #ATTRIBUTES do distances[k] = values[k] or 0 end
  distances[#ATTRIBUTES + 1] = distances[1]
  status.radar.VerticesDistances = distances
  status.radar:Redraw()
end

function Panels.CloseStatus()
  if Panels.status then
    Panels.status.controller:Close()
    Panels.status.root:SetActive(false)
  end
end

------------------------------------------------------------------ shop
-- The shop panel is a prefab of the "shop" bundle ("ShopPanel"), made by the
-- panel manager under the "GuiCamera" canvas; its LuaBehaviour calls
-- ShopPanel.Awake, which drives it through its UIController.
ShopPanel = ShopPanel or {}

function ShopPanel.Initialize(root)
  UI.Say("shop: panel " .. root.name .. " initialised")
end

function ShopPanel.Awake(go)
  local controller = go:GetComponent("UIController")
  controller:Initialize("ShopPanel")  -- text ids, then ShopPanel.Initialize
  controller.onOpen = function() UI.Say("panel shop opened") end
  controller.onClose = function() UI.Say("panel shop closed") end
  local shop = { root = go, controller = controller, buy = controller:FindEvent("BuyButton"),
    status = controller:FindText("ShopStatus") }
  shop.buy:SetListener(UIEventKind.PointerClick, function() if Panels.onBuy then Panels.onBuy() end end)
  Panels.shop = shop
  UI.Say(string.format("shop: from the shop bundle, %d texts, button '%s' (frame %d)", #controller.texts,
    controller:FindText("BuyText").text, Time.frameCount))
  controller:Open()
end

-- The panel is made over a few frames (its bundle is read first); a second
-- call while it loads does nothing.
function Panels.OpenShop(onBuy)
  Panels.onBuy = onBuy
  UI.CreatePanel("Shop", "shop")
end

function Panels.CloseShop()
  if Panels.shop then
    Panels.shop.controller:Close()
    Panels.shop.root:SetActive(false)
  end
end

---------------------------------------------------------------- notice
-- A notice shown while a panel was still loading stays over the panels.
function Panels.KeepNoticeOnTop()
  if Panels.notice then Panels.notice.transform:SetAsLastSibling() end
end

-- The notice is a prefab of the "notice" bundle ("NoticePanel"), made by the
-- panel manager over the other panels; text replaces its authored line.
NoticePanel = NoticePanel or {}

function NoticePanel.Awake(go)
  local controller = go:GetComponent("UIController")
  controller:Initialize("NoticePanel")  -- text ids
  local line = controller:FindText("NoticeText")
  if Panels.noticeText then line.text = Panels.noticeText end
  Panels.notice = go
  Panels.KeepNoticeOnTop()
  controller:Open()
  UI.Say("notice: " .. line.text)
end

function Panels.ShowNotice(text)
  if Panels.noticeText then return end  -- shown or on its way
  Panels.noticeText = text
  if not UI.CreatePanel("Notice", "notice") then Util.LogWarning("notice: not shown: " .. text) end
end

return Panels
