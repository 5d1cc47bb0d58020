-- What the window sessions share: the three pets the server lists, their
-- message, and a click on the pet bar that selects one. Loaded by each
-- session with dofile, after the host has started.

-- One 179-byte pet record; skills are the ids of the pet's first grid cells.
function pet_record(pet)
  local grid = {host.pack("B", #(pet.skills or {}))}
  for cell = 1, 6 do
    local skill = (pet.skills or {})[cell] or 0
    -- reserved, cell type 8, state (1 learned, 2 empty), skill id
    grid[#grid + 1] = host.pack("BBBI", 0, 8, skill ~= 0 and 1 or 2, skill)
  end
  return host.pack("qbBibB", pet.id, pet.index, 0, pet.type, pet.presence or 1, 1)
      .. host.pack("z22 h i h x4 BB ii BB ii", pet.name, pet.level, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0)
      .. host.pack("x16 x48") .. table.concat(grid) .. host.pack("x2")
end

-- Message 8 with one pet-list record (type 0x21) of the given pets.
function pet_list(pets)
  local entries = {}
  for i, pet in ipairs(pets) do entries[i] = pet_record(pet) end
  return host.pack("hBb", 0, 0, 1) .. host.pack("B b x8", 0x21, #pets) .. table.concat(entries)
end

-- The player clicks the pet of a bag index on the pet bar (control 10).
function click_pet(index) host.callback(13, 10, index, 10, index) end

-- A command of the pet windows, as their scripts raise it.
function command(code) host.event(2600, 1301, code) end

sparky = {id = 70000001, index = 0, type = 21100002, name = "Sparky", level = 12,
          skills = {31000201}}
wolfy = {id = 70000002, index = 1, type = 21100001, name = "Wolfy", level = 45,
         skills = {32000102}}
shelly = {id = 70000003, index = 2, type = 21300001, name = "Shelly", level = 30}
