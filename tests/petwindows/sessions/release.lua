-- The release window: confirming (command 1000) hands a move of the
-- selected pet's item to the first free cell of the player's bag to the pet
-- bar, which asks the server to take the pet out of the pet bag, unless the
-- pet still wears equipment.
dofile(arg[1] .. "/pets.lua")
host.start()

print("-- the player's bag is full and no pet is listed yet: confirming shows nothing")
for cell = 0, 59 do host.item{container = 1, cell = cell, type = 5010004} end
command(1000)

host.recv(8, pet_list({sparky, wolfy, shelly}))
print("-- three pets listed; the last one listed, Shelly (bag index 2), is selected")
print("-- with the bag full, confirming shows reminder 21527 and sends nothing")
command(1000)

print("-- the player frees bag cells 7 and 3: the request takes Shelly out of the")
print("-- pet bag into bag cell 3, the lowest free one")
host.item{container = 1, cell = 7, remove = true}
host.item{container = 1, cell = 3, remove = true}
command(1000)

print("-- Shelly wears a collar in her last equipment slot (cell 6 x 2 + 6 + 5 of")
print("-- container 11): the pet bar shows reminder 21526 and sends nothing")
host.item{container = 11, cell = 23, type = 6010001, pet = {presence = 1}}
command(1000)

print("-- the collar taken off, Sparky (bag index 0) goes into bag cell 3")
host.item{container = 11, cell = 23, remove = true}
click_pet(0)
command(1000)
