-- A pet item of the bag used: the hero's level allows it, the player
-- confirms reminder 21525, and the pet bar is asked to place the pet.
dofile(arg[1] .. "/common.lua")

print("-- the pet item of bag cell 20 is used")
print("answer", host.event(3300, 5, 0, bag_place(20))["Menagerie2.PetItemUILogic"])
local confirm = host.reminders()[1]
print("confirm", confirm.num, table.concat(confirm.tags, ","))
host.answer(true)

print("-- a hero below the pet's level is told so and asked nothing")
host.hero{attrs = {[103] = 15}}
host.event(3300, 5, 0, bag_place(20))
print("open questions answered", host.answer(true))
