-- The demo's panels over the main screen: chat (rich text with links), the
-- status panel (radar chart, sliders, an animated image), the shop and the
-- disconnected notice. Each panel is a UIController over its own root, so
-- opening and closing goes through the panel controller.
Panels = Panels or {}

local UI = require "Logic.DemoUI"

local function controller(root, name)
  local panel = root:AddComponent("UIController")
  panel.onOpen = function() UI.Say("panel " .. name .. " opened") end
  panel.onClose = function() UI.Say("panel " .. name .. " closed") end
  return panel
end

-- Link clicks in rich text arrive here (by name, from the widget).
TextParse = TextParse or {}
function TextParse.OnClickUrl(target, position)
  UI.Say("chat link clicked: " .. tostring(target))
  if target == "help" and Panels.chat then Panels.AddChat("server", string.Get(1009)) end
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

function Panels.OpenChat(parent)
  local root = UI.Panel("ChatPanel", parent, 16, 16, 560, 210, 0, 0, 0.05, 0.07, 0.12, 0.85)
  local chat = { root = root, lines = {}, controller = controller(root, "chat") }
  UI.Label("ChatTitle", root.rectTransform, 10, -4, 300, 26, string.Get(1003), 18, 0, 1)
  local go = UI.Box("ChatText", root.rectTransform, 10, 8, 540, 170, 0, 0)
  local text = go:AddComponent("UIText")
  text.fontSize = 17
  text.supportRichText = true
  text.color = Color.New(0.92, 0.92, 0.92, 1)
  text.alignment = Alignment.BottomLeft
  chat.text = text
  Panels.chat = chat
  Panels.AddChat("server", string.Get(1008) .. " <quad a=icons s=coin size=20 h=20 c=1 o=4 /><quad a=icons s=gem size=20 h=20 c=1 o=4 />")
  chat.controller:Open()
  return chat
end

local COLOURS = { server = "#ffd27f", WORLD = "#9fe0ff", SYSTEM = "#ffd27f" }

function Panels.AddChat(sender, line, channel)
  local chat = Panels.chat
  if not chat then return end
  local colour = COLOURS[channel or ""] or COLOURS[sender] or "#b8ffb0"
  chat.lines[#chat.lines + 1] = string.format("<color=%s>[%s]</color> %s", colour, sender, line)
  while #chat.lines > CHAT_LINES do table.remove(chat.lines, 1) end
  chat.text.text = table.concat(chat.lines, "\n")
  UI.Say(string.format("chat: [%s] %s (%d links)", sender, line, chat.text.linkCount))
end

---------------------------------------------------------------- status
local ATTRIBUTES = { 1011, 1012, 1013, 1014, 1015 }

-- A frame strip for the animated image: four frames stacked vertically.
local function pulseStrip()
  local size, frames = 32, 4
  local texture = Texture2D.New(size, size * frames, 4, false)
  for f = 0, frames - 1 do
    local radius = 6 + f * 3
    for y = 0, size - 1 do
      for x = 0, size - 1 do
        local dx, dy = x - 15.5, y - 15.5
        local inside = dx * dx + dy * dy <= radius * radius
        texture:SetPixel(x, f * size + y, inside and Color.New(1, 0.55 + 0.1 * f, 0.2, 1) or Color.New(0, 0, 0, 0))
      end
    end
  end
  texture:Apply(false, false)
  return texture
end

local function slider(parent, name, y, value, onChange)
  UI.Label(name .. "Label", parent, 20, y + 22, 200, 22, name, 16, 0, 0)
  local track = UI.Panel(name .. "Track", parent, 20, y, 240, 14, 0, 0, 0.25, 0.27, 0.33)
  local fill = UI.Panel(name .. "Fill", track.rectTransform, 0, 0, 240 * value, 14, 0, 0, 0.35, 0.75, 0.95)
  local widget = track:AddComponent("UISlider")
  widget.minValue = 0
  widget.maxValue = 1
  widget:AddValueChangedListener(function(v)
    fill.rectTransform.sizeDelta = Vector2.New(240 * v, 14)
  end)
  widget:AddListener(function(s)
    UI.Say(string.format("status: %s slider at %.2f", name, s.value))
    if onChange then onChange(s.value) end
  end)
  widget.value = value
  return widget
end

function Panels.OpenStatus(parent, role)
  local root = UI.Panel("StatusPanel", parent, -16, -90, 420, 470, 1, 1, 0.10, 0.09, 0.16, 0.92)
  local status = { root = root, controller = controller(root, "status") }
  Panels.status = status  -- before the values are set: SetAttributes reads it
  UI.Label("StatusTitle", root.rectTransform, 14, -6, 380, 30, string.Get(1005) .. ": " .. role.name, 22, 0, 1)
  -- the radar chart: five attributes over the chart's own rings
  -- the chart is drawn around its pivot: the middle of its rectangle
  local chart = UI.Box("Radar", root.rectTransform, 0, -170, 180, 180, 0.5, 1)
  chart.rectTransform.pivot = Vector2.New(0.5, 0.5)
  local polygon = chart:AddComponent("UIPolygon")
  polygon.Sides = #ATTRIBUTES
  status.radar = polygon
  for k, id in ipairs(ATTRIBUTES) do
    local a = (k - 1) / #ATTRIBUTES * 2 * math.pi
    UI.Label("Attr" .. k, chart.rectTransform, 125 * math.sin(a), 125 * math.cos(a), 100, 20, string.Get(id), 14, 0.5, 0.5)
      .alignment = Alignment.Center
  end
  Panels.SetAttributes(role.attributes or { 0.8, 0.6, 0.9, 0.4, 0.7 })
  -- sliders and the animated image
  status.volume = slider(root.rectTransform, string.Get(1016), 90, 0.7)
  status.brightness = slider(root.rectTransform, string.Get(1017), 40, 0.4, function(v)
    Panels.SetAttributes({ 0.9, 0.5 + 0.4 * v, 0.75, 0.35, 0.8 })
  end)
  -- a name field: what the player types is logged, at most 16 characters
  local field = UI.Panel("NameField", root.rectTransform, 20, 140, 240, 30, 0, 0, 0.18, 0.19, 0.25)
  local typed = UI.Label("NameText", field.rectTransform, 8, 0, 224, 30, "", 18, 0, 0)
  local input = field:AddComponent("UIInputField")
  input.textComponent = typed
  input.characterLimit = 16
  input:AddListener(function(text) UI.Say("status: name field '" .. text .. "'") end)
  input.text = role.name
  status.name = input
  local pulse = UI.Box("Pulse", root.rectTransform, -40, 50, 64, 64, 1, 0)
  local image = pulse:AddComponent("UIRawImage")
  image.texture = pulseStrip()
  image:ShiftUV(1, 4, 0.15, -1)
  status.pulse = image
  -- and one from the atlas's frames pulse, pulse1, pulse2, pulse3
  local star = UI.Box("Star", root.rectTransform, -120, 50, 48, 48, 1, 0)
  local gif = star:AddComponent("UIGifImage")
  gif.updateInterval = 0.15
  gif.roundInterval = 0.3
  gif:SetSprite("icons", "pulse", 4)
  status.star = gif
  status.controller:Open()
  return status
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
  local panels = Facade.GetManager("PanelManager")
  if not panels then
    Util.LogWarning("shop: no panel manager")
    return
  end
  panels:CreatePanel("Shop", function(go) UI.Say("shop: " .. go.name .. " created under " .. go.transform.parent.gameObject.name) end)
end

function Panels.CloseShop()
  if Panels.shop then
    Panels.shop.controller:Close()
    Panels.shop.root:SetActive(false)
  end
end

---------------------------------------------------------------- notice
function Panels.ShowNotice(parent, text)
  if Panels.notice then return end
  local shade = UI.Stretch("NoticeShade", parent)
  shade:AddComponent("Image").color = Color.New(0, 0, 0, 0.55)
  local box = UI.Panel("Notice", shade.rectTransform, 0, 0, 620, 120, 0.5, 0.5, 0.60, 0.12, 0.10)
  UI.Label("NoticeText", box.rectTransform, 0, 0, 600, 100, text, 24, 0.5, 0.5).alignment = Alignment.Center
  Panels.notice = shade
  UI.Say("notice: " .. text)
end

return Panels
