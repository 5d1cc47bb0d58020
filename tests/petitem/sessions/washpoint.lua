-- The wash-point flow: the wash-point item used from the bag opens the
-- window, a pet cell is chosen in its grid (55), the host's confirmation
-- 51001 sends the use; then the pet window's use command after a pet item
-- was dropped onto the grid.
dofile(arg[1] .. "/common.lua")

print("-- the wash-point scroll of bag cell 8 is used")
local answers = host.event(3300, 5, 0, bag_place(8))
print("answer", answers["Menagerie2.PetItemUILogic"])
for _, event in ipairs(host.uievents()) do print("window", event.num, event.text) end
print("pending", lua_PetGetWashPointItemName())

print("-- a cell of the window's pet grid is chosen, then the host confirms")
host.callback(13, 55, 1, 55, 1)
print("answer", host.event(3900, 2, 51001, 1)["Menagerie2.PetItemUILogic"])
show_sent("request")
print("pending", "[" .. lua_PetGetWashPointItemName() .. "]")

print("-- the scroll again; the bag's pet item of cell 20 is dropped onto the grid")
host.event(3300, 5, 0, bag_place(8))
host.callback(16, 1, 20, 55, 0)
host.event(2600, 1301, 1004)
show_sent("request")
print("-- the server washes the pet: the pending item ends")
sparky.level = 1
host.recv(8, option_result(2, 1, sparky))
print("pending", "[" .. lua_PetGetWashPointItemName() .. "]")
