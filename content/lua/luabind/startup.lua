-- Runtime of the Lua binding, run once when a Lua state starts.
--
-- Events raised by the native looper each frame:
--   FrameEvents.OnUpdate, FrameEvents.OnLateUpdate, FrameEvents.OnFixedUpdate   (Event objects)
-- Frame time: luabind.time (deltaTime, realDeltaTime, fixedDeltaTime,
-- time, realTime, frameCount).
-- Routines: Routine.Start(fn, ...) runs fn as a coroutine up to its first
-- wait; inside it Routine.WaitFrames(n), Routine.WaitSeconds(s) and
-- Routine.WaitCondition(fn) give control back until the looper resumes it.
-- An error in one handler or routine is logged and stops only that one.

local luabind = luabind
local xpcall, tostring, setmetatable = xpcall, tostring, setmetatable
local traceback = debug.traceback
local create, resume, status, running, yield =
  coroutine.create, coroutine.resume, coroutine.status, coroutine.running, coroutine.yield

--- @lua luabind.time -- table: deltaTime, realDeltaTime, fixedDeltaTime, time, realTime, frameCount
--- Frame times in seconds, updated by the looper before the frame's events.
local time = {
  deltaTime = 0, realDeltaTime = 0, fixedDeltaTime = 0.02,
  time = 0, realTime = 0, frameCount = 0,
}
luabind.time = time

local function report(what, err)
  luabind.LogError(what .. ": " .. tostring(err))
end

-- Event: an ordered list of handlers (function, optional self). Handlers
-- added while the event fires run from the next firing on; removed ones
-- stop at once.
local Event = {}
Event.__index = Event

--- @lua Event.New(name) -> Event
function Event.New(name)
  return setmetatable({ name = name or "event", list = {}, firing = false }, Event)
end

local function find(list, fn, obj)
  for i = 1, #list do
    local h = list[i]
    if h.fn == fn and h.obj == obj and h.live then return i end
  end
end

--- @lua Event:Add(fn, self) -- adding the same pair twice keeps one
function Event:Add(fn, obj)
  if find(self.list, fn, obj) then return end
  self.list[#self.list + 1] = { fn = fn, obj = obj, live = true }
end

--- @lua Event:Remove(fn, self)
function Event:Remove(fn, obj)
  local i = find(self.list, fn, obj)
  if not i then return end
  self.list[i].live = false
  if not self.firing then table.remove(self.list, i) end
end

--- @lua Event:Count() -> number
function Event:Count()
  local n = 0
  for i = 1, #self.list do if self.list[i].live then n = n + 1 end end
  return n
end

--- @lua Event:Clear()
function Event:Clear()
  for i = 1, #self.list do self.list[i].live = false end
  if not self.firing then self.list = {} end
end

function Event:Fire(...)
  local list = self.list
  local n = #list
  self.firing = true
  for i = 1, n do
    local h = list[i]
    if h.live then
      local ok, err
      if h.obj ~= nil then
        ok, err = xpcall(h.fn, traceback, h.obj, ...)
      else
        ok, err = xpcall(h.fn, traceback, ...)
      end
      if not ok then report(self.name, err) end
    end
  end
  self.firing = false
  local j = 0
  for i = 1, #list do
    if list[i].live then j = j + 1; list[j] = list[i] end
  end
  for i = #list, j + 1, -1 do list[i] = nil end
end

_G.Event = Event
--- @lua FrameEvents.OnUpdate, FrameEvents.OnLateUpdate, FrameEvents.OnFixedUpdate -- Event objects
--- Raised by the native looper each frame, late in the frame, and each fixed step.
FrameEvents = {}
FrameEvents.OnUpdate = Event.New("FrameEvents.OnUpdate")
FrameEvents.OnLateUpdate = Event.New("FrameEvents.OnLateUpdate")
FrameEvents.OnFixedUpdate = Event.New("FrameEvents.OnFixedUpdate")

-- Routines, in the order they were started.
local routines = {}  -- list of records
local byThread = {}  -- coroutine -> record
local EPSILON = 1e-6

local function finish(rec)
  byThread[rec.co] = nil
  rec.done = true
end

local function step(rec, ...)
  rec.frame, rec.at, rec.cond = nil, nil, nil
  local ok, err = resume(rec.co, ...)
  if not ok then
    report("routine", traceback(rec.co, tostring(err)))
    finish(rec)
  elseif status(rec.co) == "dead" then
    finish(rec)
  end
end

local function current(what)
  local co = running()
  local rec = co and byThread[co]
  if not rec then error(what .. " called outside a routine", 3) end
  return rec
end

Routine = {}

--- @lua Routine.Start(fn, ...) -> routine
--- Runs fn(...) as a routine up to its first wait and returns its handle.
function Routine.Start(fn, ...)
  local rec = { co = create(fn) }
  byThread[rec.co] = rec
  routines[#routines + 1] = rec
  step(rec, ...)
  return rec.co
end

--- @lua Routine.WaitFrames(n)
--- Inside a routine: continue n frames later (n defaults to 1).
function Routine.WaitFrames(n)
  local rec = current("Routine.WaitFrames")
  rec.frame = time.frameCount + (n or 1)
  yield()
end

--- @lua Routine.WaitSeconds(seconds)
--- Inside a routine: continue at the first frame at least that much scaled
--- time later.
function Routine.WaitSeconds(seconds)
  local rec = current("Routine.WaitSeconds")
  rec.at = time.time + seconds
  yield()
end

--- @lua Routine.WaitCondition(fn)
--- Inside a routine: continue at the first frame where fn() is true.
function Routine.WaitCondition(fn)
  local rec = current("Routine.WaitCondition")
  rec.cond = fn
  yield()
end

--- @lua Routine.Stop(routine)
function Routine.Stop(co)
  local rec = byThread[co]
  if rec then finish(rec) end
end

--- @lua Routine.IsRunning(routine) -> boolean
function Routine.IsRunning(co)
  return byThread[co] ~= nil
end

local function due(rec)
  if rec.frame then return time.frameCount >= rec.frame end
  if rec.at then return time.time + EPSILON >= rec.at end
  if rec.cond then
    local ok, result = xpcall(rec.cond, traceback)
    if not ok then report("routine condition", result); finish(rec); return false end
    return result
  end
  return true
end

local function runRoutines()
  local n = #routines
  for i = 1, n do
    local rec = routines[i]
    if not rec.done and due(rec) and not rec.done then step(rec) end
  end
  local j = 0
  for i = 1, #routines do
    if not routines[i].done then j = j + 1; routines[j] = routines[i] end
  end
  for i = #routines, j + 1, -1 do routines[i] = nil end
end

-- Called by the native looper.
function luabind.OnUpdate(dt, unscaled)
  time.deltaTime = dt
  time.realDeltaTime = unscaled or dt
  time.time = time.time + dt
  time.realTime = time.realTime + (unscaled or dt)
  time.frameCount = time.frameCount + 1
  FrameEvents.OnUpdate:Fire()
  runRoutines()
end

function luabind.OnLateUpdate()
  FrameEvents.OnLateUpdate:Fire()
end

function luabind.OnFixedUpdate(dt)
  time.fixedDeltaTime = dt
  FrameEvents.OnFixedUpdate:Fire()
end
