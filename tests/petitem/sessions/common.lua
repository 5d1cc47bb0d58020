-- What the item-use sessions share: the pets the server lists and the
-- messages of their records. Loaded by each session with dofile.

-- One 179-byte pet record.
function pet_record(pet)
  local grid = {host.pack("B", #(pet.skills or {}))}
  for cell = 1, 6 do
    local skill = (pet.skills or {})[cell] or 0
    grid[#grid + 1] = host.pack("BBBI", 0, 8, skill ~= 0 and 1 or 2, skill)
  end
  return host.pack("qbBibB", pet.id, pet.index, 0, pet.type, 1, pet.bound or 1)
      .. host.pack("z22 h i h x4 BB ii BB ii", pet.name, pet.level, 0, 0, 1, 0,
                   pet.life or 0, pet.life_max or 0, 0, 0, 0, 0)
      .. host.pack("x16 x48") .. table.concat(grid) .. host.pack("x2")
end

-- Message 8 with one pet-list record (type 0x21).
function pet_list(pets)
  local entries = {}
  for i, pet in ipairs(pets) do entries[i] = pet_record(pet) end
  return host.pack("hBb", 0, 0, 1) .. host.pack("B b x8", 0x21, #pets) .. table.concat(entries)
end

-- Message 8 with one option record (type 0x22): sub-command, result, record.
function option_result(sub, result, pet)
  return host.pack("hBb", 0, 0, 1) .. host.pack("B B i x3", 0x22, sub, result) .. pet_record(pet)
end

-- p2 of (3300, 5): a bag cell's place.
function bag_place(cell) return host.pack("iiii", 1, cell, 0, 0) end

-- The requests sent since the last call, as the transcript shows them.
function show_sent(label)
  for _, request in ipairs(host.sent()) do
    local hex = request.body:gsub("%z+$", ""):gsub(".", function(c)
      return string.format("%02x", c:byte())
    end)
    print(label, request.msg, hex)
  end
end

sparky = {id = 70000001, index = 0, type = 21100002, name = "Sparky", level = 12,
          skills = {31000201}}
wolfy = {id = 70000002, index = 1, type = 21100001, name = "Wolfy", level = 45}

host.start()
host.recv(8, pet_list({sparky, wolfy}))
-- The listing's own lines are not the session's.
host.sent() host.fired() host.uievents() host.reminders() host.dialogs() host.lines()
print("-- two pets listed; the last one listed, Wolfy, is selected")
