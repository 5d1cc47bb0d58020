-- Many sessions in one process: does the host stand-in keep what it no
-- longer needs? Each cycle starts the modules, lists five pets, summons one,
-- plays 200 frames and a few pet-window commands, and stops. The script
-- reports the process's resident memory, from /proc/self/status, to
-- standard error.
--
--   build/bin/pet-sandbox bench/sandbox/cycles.lua [CYCLES [WARMUP [MODE]]] > /dev/null
--
-- CYCLES defaults to 10,000 and WARMUP, the cycles before the first sample
-- that counts, to 500. MODE says what the script reads after each cycle:
-- "read" (the default) what a session that checks the module reads, the
-- requests, host events, UI events, reminders, dialogs, logger lines and
-- the world's lines; "all" also the script-table fields and the draw calls;
-- "none" nothing (each list then keeps only its latest entries). The last
-- line gives the growth per cycle after the warm-up.

local cycles = tonumber(arg[1]) or 10000
local warmup = tonumber(arg[2]) or 500
local mode = arg[3] or "read"

local function pet_record(pet)
  local grid = {host.pack("B", #pet.skills)}
  for cell = 1, 6 do
    local skill = pet.skills[cell] or 0
    grid[#grid + 1] = host.pack("BBBI", 0, 8, skill ~= 0 and 1 or 2, skill)
  end
  local births, primary = {}, {}
  for k = 1, 4 do
    births[k] = host.pack("h x2", 1000)
    primary[k] = host.pack("i x4 i", 20, 1000)
  end
  return host.pack("qbBibB", pet.id, pet.index, 0, pet.type, 1, 0)
      .. host.pack("z22 h i h x4 BB ii BB ii", pet.name, pet.level, 0, 3, 1, 0, 0, 0, 0, 0, 0, 0)
      .. table.concat(births) .. table.concat(primary) .. table.concat(grid) .. host.pack("x2")
end

local function pet_list(pets)
  local entries = {}
  for i, pet in ipairs(pets) do entries[i] = pet_record(pet) end
  return host.pack("hBb", 0, 0, 1) .. host.pack("B b x8", 0x21, #pets) .. table.concat(entries)
end

local function pet_state(index, state)
  return host.pack("hBb", 0, 0, 1) .. host.pack("B B i B", 0x23, 6, index, state)
end

local function enter_world(index, actor, x, y)
  return host.pack("Ib x3 h", actor, index, 0) .. host.pack("x768 ii", x, y)
end

local types = {21100001, 21100002, 21300001, 21100001, 21100002}
local pets = {}
for i = 1, 5 do
  pets[i] = {id = 70000000 + i, index = i - 1, type = types[i], name = "Pet" .. i,
             level = 10 * i, skills = {31000101, 0, 32000101}}
end
local five_pets = pet_list(pets)

local reads = {
  read = {"sent", "fired", "uievents", "reminders", "dialogs", "logs", "lines"},
  all = {"sent", "fired", "uievents", "reminders", "dialogs", "logs", "lines", "tablefields",
         "draws"},
  none = {},
}
local read = assert(reads[mode], "MODE is read, all or none")

local function cycle()
  host.start()
  host.recv(8, five_pets)
  host.recv(24, enter_world(0, 5001, 1100, 1000))
  host.item{container = 10, cell = 0, state = 2}
  host.frames(100, 100)
  host.pet("SetAIModeActive")
  host.frames(100, 100)
  host.event(2600, 1301, 1108)      -- summon the selected pet
  host.recv(8, pet_state(2, 2))
  host.event(2600, 1301, 1109)      -- and recall it
  host.recv(8, pet_state(2, 1))
  lua_GetSelectedPetInfo(1)
  host.event(2600, 1301, 1107)      -- begin, add and confirm attribute points
  host.event(2600, 1301, 1102, 1)
  host.event(2600, 1301, 1106)
  host.stop()
  -- The summoned pet's actor, if the stop left it in the world.
  for _, actor in ipairs(host.actors()) do
    if actor.id == 5001 then host.actor{id = 5001, remove = true} end
  end
  for _, list in ipairs(read) do host[list]() end
end

local function rss_kb()
  local status = io.open("/proc/self/status")
  if not status then return 0 end
  local text = status:read("*a")
  status:close()
  return tonumber(text:match("VmRSS:%s*(%d+)")) or 0
end

host.trace("attr", false)
local base
for n = 1, cycles do
  cycle()
  if n == warmup then base = rss_kb() end
  if n % 500 == 0 or n == cycles then
    io.stderr:write(string.format("cycle %d rss %d KB lua %d KB\n", n, rss_kb(),
                                  collectgarbage("count")))
  end
end
if base and cycles > warmup then
  io.stderr:write(string.format("growth after cycle %d: %.1f bytes per cycle\n", warmup,
                                (rss_kb() - base) * 1024 / (cycles - warmup)))
end
