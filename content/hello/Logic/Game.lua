-- Hello world: a panel with a greeting and a button. A click on the button
-- changes the greeting and plays a tween on it.
--
--   build/dev/apps/client/orv_client --dev content/hello --window
Game = Game or {}

local clicks = 0

-- A UI object below parent, stretched between two anchors and inset by
-- two offsets (pixels).
local function child(parent, name, anchorMin, anchorMax, offsetMin, offsetMax)
  local go = GameObject.NewUI(name)
  go.transform:SetParent(parent.transform, false)
  local rect = go.rectTransform
  rect.anchorMin, rect.anchorMax = anchorMin, anchorMax
  rect.offsetMin, rect.offsetMax = offsetMin or Vector2.zero, offsetMax or Vector2.zero
  return go
end

local function label(parent, name, size, colour)
  local text = child(parent, name, Vector2.zero, Vector2.one):AddComponent("Text")
  text.fontSize = size
  text.color = colour
  text.alignment = Alignment.Center
  return text
end

function Game.Start()
  local canvas = GameObject.NewUI("HelloCanvas")
  canvas:AddComponent("Canvas")

  local centre = Vector2.New(0.5, 0.5)
  local panel = child(canvas, "Panel", centre, centre, Vector2.New(-320, -180), Vector2.New(320, 180))
  panel:AddComponent("Image").color = Color.New(0.16, 0.22, 0.36)

  local top = child(panel, "Greeting", Vector2.New(0, 0.5), Vector2.one)
  Game.greeting = label(top, "Text", 44, Color.white)
  Game.greeting.text = "Hello, world!"

  local buttonObject = child(panel, "Button", Vector2.New(0.5, 0), Vector2.New(0.5, 0),
                             Vector2.New(-120, 40), Vector2.New(120, 110))
  buttonObject:AddComponent("Image").color = Color.New(0.30, 0.70, 0.45)
  local button = buttonObject:AddComponent("Button")
  label(buttonObject, "Caption", 30, Color.New(0.05, 0.10, 0.08)).text = "Click me"

  button:AddClickListener(Game.OnClick)
  print("[hello] ready")
end

function Game.OnClick()
  clicks = clicks + 1
  Game.greeting.text = clicks == 1 and "Clicked once" or ("Clicked " .. clicks .. " times")
  local t = Game.greeting.transform
  t.localScale = Vector3.New(1.4, 1.4, 1)
  t:TweenScale(1, 0.4):SetEase(Ease.OutBack)
  print("[hello] click " .. clicks)
end

function Game.Update()
end
