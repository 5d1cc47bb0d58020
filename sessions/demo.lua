-- A player's session with the pet module, played in the sandbox against the
-- real library (make demo, or build/bin/pet-sandbox sessions/demo.lua).
-- The script plays both the player and the game server:
--
--   the server lists three pets; one enters the world, summoned and so
--   selected; the server removes one and changes another's record; the
--   player reads the pet window and looks at another player's pet;
--   the summoned pet follows the hero, fights under each AI mode and is
--   commanded; the player summons and recalls a pet from the pet window,
--   puts a pet from the bag onto the pet bar and summons it from there;
--   the pet windows are drawn; the player uses a wash potion and a skill
--   book, teaches the pet a skill in the learn-skill window, allocates its
--   attribute points, renames it, puts a collar on it and takes it off
--   again, looks at the state page, and releases a pet into the bag.
--
-- Lines starting with "uievent", "remind", "fire", "item", ... are the host's
-- transcript: what the player's client sees (UI script events, reminders,
-- host events, the pet-window item cells). The other lines are this
-- script's own.

-- ---- The server's message bodies, built from their layouts ----------------

-- One 179-byte pet record. skills: up to six skill ids of the pet's grid;
-- points: free attribute points; births and aptitudes: the four birth
-- factors and the aptitudes of attributes 1 to 4.
local function pet_record(pet)
  local grid = {host.pack("B", #(pet.skills or {}))}
  for cell = 1, 6 do
    local skill = (pet.skills or {})[cell] or 0
    -- reserved, cell type 8, state (1 learned, 2 empty), skill id
    grid[#grid + 1] = host.pack("BBBI", 0, 8, skill ~= 0 and 1 or 2, skill)
  end
  local births, primary = {}, {}
  for k = 1, 4 do
    births[k] = host.pack("h x2", (pet.births or {})[k] or 0)
    -- base, reserved, aptitude
    primary[k] = host.pack("i x4 i", (pet.bases or {})[k] or 0, (pet.aptitudes or {})[k] or 0)
  end
  return host.pack("qbBibB", pet.id, pet.index, 0, pet.type, pet.presence or 1, 0)
      .. host.pack("z22 h i h x4 BB ii BB ii", pet.name, pet.level, pet.exp or 0, pet.points or 0,
                   pet.grade or 1, 0, 0, 0, 0, 0, 0, 0)
      .. table.concat(births) .. table.concat(primary) .. table.concat(grid) .. host.pack("x2")
end

-- Message 8 with one pet-list record (type 0x21) of the given pets.
local function pet_list(pets)
  local entries = {}
  for i, pet in ipairs(pets) do entries[i] = pet_record(pet) end
  return host.pack("hBb", 0, 0, 1) .. host.pack("B b x8", 0x21, #pets) .. table.concat(entries)
end

-- Message 8 with one list-option record (type 0x23): sub-command 4, the
-- pet's changed record.
local function record_updated(pet)
  return host.pack("hBb", 0, 0, 1) .. host.pack("B B i", 0x23, 4, pet.index) .. pet_record(pet)
end

-- Message 8 with one list-option record (type 0x23): sub-command 6, the
-- pet of the bag index has a new state (0 resting, 1 ready, 2 summoned).
local function pet_state(index, state)
  return host.pack("hBb", 0, 0, 1) .. host.pack("B B i B", 0x23, 6, index, state)
end

-- Message 8 with one list-option record (type 0x23): sub-command 2, the
-- pet of the bag index has its new name.
local function renamed(index, name)
  return host.pack("hBb", 0, 0, 1) .. host.pack("B B i z32", 0x23, 2, index, name)
end

-- Message 8 with one list-option record (type 0x23): sub-command 5, the
-- pet's record after a change of its level or values.
local function info_changed(pet)
  return host.pack("hBb", 0, 0, 1) .. host.pack("B B i", 0x23, 5, pet.index) .. pet_record(pet)
end

-- Message 8 with one list-option record (type 0x23): sub-command 10, the
-- pet's record with its new skill grid.
local function skills_changed(pet)
  return host.pack("hBb", 0, 0, 1) .. host.pack("B B i", 0x23, 10, pet.index) .. pet_record(pet)
end

-- Message 8 with one wear record (type 0x24): an equipment item of the
-- pet of the bag index, in its slot; count 1 worn, 0 taken off. bonus: one
-- flat bonus {attribute, value} of the item.
local function wear(index, slot, type, count, bonus)
  local item = host.pack("q b x1 i b x1", 90000000 + type, slot, type, count)
      .. host.pack("x11 bBH", bonus[1], 1, bonus[2])
  item = item .. string.rep("\0", 179 - #item)
  return host.pack("hBb", 0, 0, 1) .. host.pack("B b", 0x24, 1) .. item .. host.pack("b", index)
end

-- Message 23: new attribute values {id, value} of the pet of a bag index.
local function attr_changed(index, values)
  local entries = {}
  for i, v in ipairs(values) do entries[i] = host.pack("hi", v[1], v[2]) end
  return host.pack("hbh", 0, index, #values) .. table.concat(entries)
end

-- Message 36: one block of attribute modifications {id, component, value}
-- (component 1 a flat bonus) for the pet of a bag index.
local function attr_list(index, mods)
  local entries = {}
  for i, m in ipairs(mods) do entries[i] = host.pack("hBi", m[1], m[2], m[3]) end
  return host.pack("hb", 0, 1) .. host.pack("b x2 h", index, #mods) .. table.concat(entries)
end

-- Message 15 of kind 0x1C: another player's pet.
local function view_pet(pet)
  return host.pack("B x4", 0x1C) .. pet_record(pet)
end

-- Message 24: the pet of a bag index entered the world as an actor at (x, y),
-- with no attribute entries (the host pads the entries with zeros).
local function enter_world(index, actor, x, y)
  return host.pack("Ib x3 h", actor, index, 0) .. host.pack("x768 ii", x, y)
end

-- Where the summoned pet is, how far from the hero and what it is doing.
local behaviours = {[0] = "follow", "attack", "stay", "return", "approach"}
local modes = {[0] = "passive", "defensive", "active"}
local function show_pet()
  local pet
  for _, actor in ipairs(host.actors()) do
    if actor.id == 5001 then pet = actor end
  end
  local item = host.items(10)[1]
  print(string.format("   pet at (%d, %d), %d from the hero, %s, mode %s", pet.x, pet.y,
                      host.pet("GetDistanceToOwner"), behaviours[item.behaviour],
                      modes[host.pet("GetAIMode")]))
end

-- What the player's windows hold: the pet bag (container 10) and the skill
-- cells of one pet (container 45, a row per bag index).
local function show_bag()
  local line = {}
  for _, item in ipairs(host.items(10)) do
    line[#line + 1] = string.format("%d:%d", item.cell, item.type)
  end
  print("   pet bag: " .. (#line > 0 and table.concat(line, " ") or "(empty)"))
end

local function show_skills(index)
  local line = {}
  for _, item in ipairs(host.items(45, index)) do
    line[#line + 1] = string.format("%d:%d", item.cell, item.type)
  end
  print(string.format("   skill cells of pet %d: %s", index,
                      #line > 0 and table.concat(line, " ") or "(empty)"))
end

-- Some fields of the script table a pet window's function just built, in
-- the order they were set.
local function show_fields(title, keys)
  local wanted, values = {}, {}
  for _, key in ipairs(keys) do wanted[key] = true end
  for _, field in ipairs(host.tablefields()) do
    if wanted[field.key] then
      local value = type(field.value) == "string" and string.format("%q", host.utf8(field.value))
                    or tostring(field.value)
      values[#values + 1] = field.key .. "=" .. value
    end
  end
  print("   " .. title .. ": " .. table.concat(values, " "))
end

-- ---- The session ------------------------------------------------------------

-- A pet in the world hands its whole attribute set (some 250 values) to its
-- actor whenever its attributes change: those "actor attr" lines are left
-- out here; host.trace("attr", true) shows them.
host.trace("attr", false)

print("-- start: every module starts; the pet system loads its tables")
host.start()

local wolfy = {id = 70000001, index = 0, type = 21100001, name = "Wolfy", level = 12,
               skills = {31000101, 0, 32000101}}
local ember = {id = 70000002, index = 1, type = 21100002, name = "Ember", level = 45,
               skills = {32000102}}
local shelly = {id = 70000003, index = 2, type = 21300001, name = "Shelly", level = 75}

print("-- the server lists three pets: each becomes a pet item with its module,")
print("-- is selected in turn and refreshes the pet windows (UI event 76)")
host.recv(8, pet_list({wolfy, ember, shelly}))
show_bag()
show_skills(0)

print("-- Wolfy enters the world: summoned, selected, and the AI bar shows (UI event 174)")
host.recv(24, enter_world(0, 5001, 1100, 1000))

print("-- the server removes Ember (presence 0): reminder 21528, its cell empties,")
print("-- the first remaining pet is selected and its skill cells are cleared")
host.recv(8, pet_list({{id = ember.id, index = 1, type = ember.type, name = "Ember",
                        level = 45, presence = 0}}))
show_bag()

print("-- Shelly's record changes (level 76, a new skill): her index is listed again")
shelly.level, shelly.skills = 76, {31000103}
host.recv(8, pet_list({shelly}))
show_skills(2)
print("-- the server confirms the change as a list option: the host's scripts hear")
print("-- the host event (5200, 14) that the protocol publisher fires")
host.recv(8, record_updated(shelly))

print("-- a host notice (2600, 1135) about reminder 21504: the pet system shows it")
host.event(2600, 1135, 0, 21504)

print("-- the pet window reads the selected pet, Shelly: her description and strengthen box")
lua_GetSelectedPetInfo(1)
show_fields("description", {"present", "name", "level", "state", "kindName", "attr15"})
lua_GetPetMessageBoxInfo(0, 0)
show_fields("strengthen box", {"boxCount", "boxValueNow", "boxValueNext"})

print("-- the player clicks another player's pet in the world (actor 3002): the view request")
print("   returns " .. tostring(lua_SetCheckPetIDAndName(3002)))
print("-- the server answers: the pet-info window opens (UI event 239)")
host.recv(15, view_pet({id = 80000001, index = 3, type = 21100002, name = "Blaze", level = 72,
                        skills = {32000102, 31000102}, births = {1050, 1000, 980, 1120}}))
local viewed = host.items(80)[1]
print(string.format("   viewed pet: type %d in cell %d", viewed.type, viewed.cell))
lua_GetCheckPetInfo(1)
show_fields("viewed pet", {"present", "name", "level", "kindName"})
lua_GetUpdateCheckPetInfo()
show_fields("its actor", {"life", "mana"})

print("-- the summoned pet: its item is in the summoned state (the server's state answer")
print("-- would set it); its AI runs every frame, movements go at 300 units a second")
host.item{container = 10, cell = 0, state = 2}
host.frame(1000)
show_pet()

print("-- Defensive (a new pet's mode): the hero walks west and the pet follows")
host.hero{x = 600}
host.frames(20, 100)
show_pet()

print("-- the hero strikes the grey wolf; once his cast is over the host reports")
print("-- the engagement (2600, 1805) and the Defensive pet takes the hero's target")
host.hero{x = 1000}
host.cast{skill = 11000101, target = 2001, ms = 150}
host.frames(2, 100)
host.event(2600, 1805, 2001)
host.frames(15, 100)
show_pet()

print("-- Active: the pet looks around the hero in rings and attacks the first enemy")
host.pet("ResetAI")
host.pet("SetAIModeActive")
host.trace("probe", true)
host.frame(100)
host.trace("probe", false)
host.frames(10, 100)
show_pet()

print("-- Passive: the pet only comes back to the hero")
host.pet("ResetAI")
host.hero{x = 1500, y = 1400}
host.frames(30, 100)
show_pet()

print("-- commands: stay, follow, attack what the hero selected, a skill")
host.pet("CommandStay")
host.hero{x = 1000, y = 1000}
host.frames(10, 100)
show_pet()
host.pet("CommandFollow")
host.frames(20, 100)
show_pet()
host.select(2002)
host.pet("CommandAttack")
host.frames(3, 100)
show_pet()
host.pet("CommandUseSkill", 31000101)
host.frames(8, 100)

print("-- the hero jumps far away: the next command asks the server to recall the pet")
host.hero{x = 3000, y = 1000}
host.pet("CommandFollow")
host.select(0)

print("-- back in the pet window: the player summons Shelly (UI command 1108), a summon")
print("-- request, then the host event (2900, 9)")
host.event(2600, 1301, 1108)
print("-- the server reports Shelly summoned (state 2): the summoned-pet window shows")
print("-- (UI event 85) and the pet windows refresh")
host.recv(8, pet_state(2, 2))
print("-- the player recalls her (UI command 1109); the server reports state 1: no pet is")
print("-- summoned any more (UI event 85)")
host.event(2600, 1301, 1109)
host.recv(8, pet_state(2, 1))

print("-- the player drags the bag's pet item (bag cell 20) onto the pet bar's free cell 1:")
print("-- the bar asks the server to put it into the bag")
host.hero{petbar_cells = 4}
host.callback(18, 1, 20, 1, 20)
host.callback(16, 1, 20, 10, 1)
host.callback(19, 1, 20, 1, 20)
print("-- the server answers with the new pet in cell 1")
local sparky = {id = 70000004, index = 1, type = 21100002, name = "Sparky", level = 33,
                skills = {31000202}, points = 6, births = {1100, 950, 1200, 1000},
                bases = {20, 18, 25, 15}, aptitudes = {1150, 980, 1240, 1010}}
host.recv(8, pet_list({sparky}))
show_bag()

print("-- the player summons Sparky from the pet bar (the host event (5200, 26), action 2):")
print("-- a summon request, then the host event (2900, 9)")
host.event(5200, 26, 1, 2)
host.recv(24, enter_world(1, 5002, 3050, 1000))

print("-- the pet windows are drawn: the pet bar, the skill bar, the skill tab, the portrait")
host.control("UI.gameui.petHead", 8, 8, 48, 48, 6)
host.trace("draw", true)
for cell = 0, 4 do host.callback(17, 100 + 40 * cell, 500, 36, 36, 10, cell, 10, cell) end
for cell = 0, 2 do host.callback(17, 100 + 40 * cell, 560, 36, 36, 52, cell, 52, cell) end
for cell = 0, 5 do host.callback(17, 100, 100 + 50 * cell, 36, 36, 45, cell, 1202, cell) end
host.callback(22, "UI.gameui.petHead")
host.trace("draw", false)
local drawn = host.draws()
print(string.format("   %d draw calls", #drawn))

print("-- the player uses items on the selected pet. Is a wash potion usable?")
print("-- (3100, 5) is answered with (3100, 6): 1 when the bag holds one")
host.event(3100, 5, 1, 0)
print("-- the pet window's button asks about the wash potion in an information")
print("-- dialog; its text B is the script call that accepts it")
host.sent()  -- the requests before are shown above
lua_UseItemForPet(1, 0)
for _, dialog in ipairs(host.dialogs()) do
  if dialog.info then
    print("   information dialog, style " .. dialog.style .. ", accepted by " .. dialog.b)
    assert(loadstring(dialog.b))()
  end
end
for _, request in ipairs(host.sent()) do print("   request " .. request.msg .. " sent") end

print("-- a skill book dragged from the bag onto the pet window's skill-book grid")
host.callback(16, 1, 12, 47, 0)
print("   book on the grid: [" .. lua_GetPetSkillBookInfo() .. "], skill type "
      .. lua_GetSkillType())
lua_UseItemForPet(8, 0)
host.answer(true)
for _, request in ipairs(host.sent()) do print("   request " .. request.msg .. " sent") end
print("-- the other skill book used from the bag: the item use takes the event")
local answers = host.event(3300, 5, 0, host.pack("iiii", 1, 13, 0, 0))
print("   answered by the item use: " .. tostring(answers["Menagerie2.PetItemUILogic"]))

print("-- the learn-skill window: the player drags the other book, Howl, onto the")
print("-- skill-book grid, opens the window for Sparky (command 1001, UI event 85)")
print("-- and confirms (1002): the learn request")
host.callback(16, 1, 13, 47, 0)
print("   book on the grid: [" .. lua_GetPetSkillBookInfo() .. "], Sparky knows it: "
      .. lua_IsRepeatSkill())
host.event(2600, 1301, 1001)
host.event(2600, 1301, 1002)
print("-- the server answers with Sparky's new skill grid; the skill tab shows it")
sparky.skills = {31000202, 32000102}
host.recv(8, skills_changed(sparky))
show_skills(1)

print("-- attribute points: Sparky has 6 free. The player begins an allocation")
print("-- (1107), adds 2 to life-force (1102) and 3 to wisdom (1105), each")
print("-- refreshing the page, and confirms (1106): the allocation request")
host.event(2600, 1301, 1107)
host.event(2600, 1301, 1102, 2)
host.event(2600, 1301, 1105, 3)
print(string.format("   pending points: %d %d %d %d", lua_GetSelectedPetExAddPoint(0),
                    lua_GetSelectedPetExAddPoint(1), lua_GetSelectedPetExAddPoint(2),
                    lua_GetSelectedPetExAddPoint(3)))
host.event(2600, 1301, 1106)
lua_GetSelectedPetInfo(1)
show_fields("after the allocation", {"lifeForce", "wisdom", "freePoints"})
print("-- the server confirms the new values (message 23)")
host.recv(23, attr_changed(1, {{1, 88}, {4, 117}, {107, 1}}))
print("-- Sparky reaches level 34: his actor's level (message 23) gives the host event")
print("-- (2600, 1206) and the level-up effect; the new record (a list option,")
print("-- sub-command 5) gives reminder 21512")
host.recv(23, attr_changed(1, {{103, 34}}))
sparky.level, sparky.points, sparky.bases = 34, 1, {22, 18, 25, 18}
host.recv(8, info_changed(sparky))
print("-- the server sends Sparky's attribute list again (message 36)")
host.recv(36, attr_list(1, {{3, 1, 4}}))
print("-- the player asks the server to check Sparky's points (1006); the server")
print("-- answers that they are in order (result 21596)")
host.event(2600, 1301, 1006)
host.recv(8, host.pack("hBb", 21596, 0, 0))

print("-- the player renames Sparky (1101); the server answers with the new name,")
print("-- which his actor takes")
host.event(2600, 1301, 1101, 0, "Sparkle")
host.recv(8, renamed(1, "Sparkle"))
lua_GetSelectedPetInfo(1)
show_fields("renamed", {"name"})

print("-- equipment: the player drags the collar of bag cell 21 onto Sparky's first")
print("-- equipment cell: the equip request; the server answers that he wears it,")
print("-- and the host takes the collar out of the bag")
lua_GetSelectedPetInfo(1)
show_fields("without the collar", {"strength"})
host.callback(18, 1, 21, 1, 21)
host.callback(16, 1, 21, 11, 0)
host.callback(19, 1, 21, 1, 21)
host.recv(8, wear(1, 0, 6010001, 1, {3, 5}))
host.item{container = 1, cell = 21, remove = true}
lua_GetSelectedPetInfo(1)
show_fields("with the collar", {"strength"})

print("-- the state page is drawn: Sparky's model (its template's texture 64 x 48),")
print("-- the stars of the hero, the aptitude charts of Sparky and of the viewed pet,")
print("-- the equipment cells and the two portraits (the fire sprites' portrait)")
host.template(502, {texture = host.texture(64, 48, "fire sprite")})
host.portrait(0xCA0022, host.texture(40, 40, "fire sprite portrait"))
host.hero{attrs = {[106] = 2}}
local state_page = {{5, "model"}, {43, "stars"}, {44, "starRise"}, {73, "viewedModel"},
                    {66, "aptitude"}, {74, "viewedAptitude"}}
for _, control in ipairs(state_page) do
  host.control("UI.gameui.dlgPet.state." .. control[2], 300, 100, 160, 160, control[1])
end
host.trace("draw", true)
for i = 1, 4 do host.callback(22, "UI.gameui.dlgPet.state." .. state_page[i][2]) end
for slot = 0, 5 do host.callback(17, 480, 100 + 40 * slot, 36, 36, 11, slot, 11, slot) end
host.callback(17, 300, 280, 48, 48, 1204, 0, 1204, 0)
host.callback(17, 360, 280, 48, 48, 84, 0, 84, 0)
host.trace("draw", false)
host.draws()
-- The charts are filled row by row: their draw calls counted, not listed.
for i = 5, 6 do
  host.callback(22, "UI.gameui.dlgPet.state." .. state_page[i][2])
  local counts = {}
  for _, draw in ipairs(host.draws()) do counts[draw.op] = (counts[draw.op] or 0) + 1 end
  print(string.format("   %s chart: %d lines, %d points", state_page[i][2],
                      counts.line or 0, counts.point or 0))
end
-- The scripts show the numbers of the charts as a text.
for _, which in ipairs({{"Sparky", lua_PetStateGetAptitudeText},
                        {"the viewed pet", lua_PetStateGetOtherAptitudeText}}) do
  print("   aptitudes of " .. which[1] .. ":")
  for line in host.utf8(which[2]()):gmatch("[^\n]+") do
    print("      " .. line:gsub("^%s+", ""))
  end
end
print("-- the hero gains a star: at its next draw the star-rise control plays its effect")
host.hero{attrs = {[106] = 3}}
host.callback(22, "UI.gameui.dlgPet.state.starRise")
print("-- the player turns the model 30 degrees; 100 ms later it is drawn facing 75")
lua_PetStateRotateModel(1, 30)
host.frame(100)
host.trace("draw", true)
host.callback(22, "UI.gameui.dlgPet.state.model")
host.trace("draw", false)
host.draws()

print("-- the player drags the collar back into bag cell 30: the page shows Sparky")
print("-- without it and stays as it is (no UI event 76) until the server's answer;")
print("-- the host puts the collar into the bag")
host.callback(18, 11, 0, 11, 0)
host.callback(16, 11, 0, 1, 30)
host.callback(19, 11, 0, 11, 0)
host.recv(8, wear(1, 0, 6010001, 0, {3, 5}))
host.item{container = 1, cell = 30, type = 6010001}
lua_GetSelectedPetInfo(1)
show_fields("the collar taken off", {"strength"})

print("-- the release window: the player selects Shelly on the pet bar and")
print("-- confirms (1000): the pet bar asks the server to take her out of the pet")
print("-- bag into the first free bag cell, 10")
host.callback(13, 10, 2, 10, 2)
host.event(2600, 1301, 1000)
print("-- the server removes her from the pet bag (reminder 21528), and the host puts")
print("-- her pet item into bag cell 10")
host.recv(8, pet_list({{id = shelly.id, index = 2, type = shelly.type, name = "Shelly",
                        level = 76, presence = 0}}))
host.item{container = 1, cell = 10, type = shelly.type,
          pet = {pet_id = shelly.id, type_id = shelly.type, presence = 1, name = "Shelly",
                 level = 76}}
show_bag()

print("-- what the client saw, counted:")
local counts = {}
for _, e in ipairs(host.uievents()) do counts[e.num] = (counts[e.num] or 0) + 1 end
for _, num in ipairs({76, 85, 174, 239}) do
  print(string.format("   UI event %d: %d time(s)", num, counts[num] or 0))
end
for _, r in ipairs(host.reminders()) do print("   reminder " .. r.num) end
for _, e in ipairs(host.fired()) do
  print(string.format("   host event (%d, %d)", e.cat, e.code))
end

print("-- stop: the pet bag releases every pet module; the host ends the session")
host.stop()
