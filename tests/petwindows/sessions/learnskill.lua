-- The learn-skill window: a skill book dragged onto the pet window's
-- skill-book grid is the item-use module's pending item; opening the window
-- (command 1001) fixes the pet that is to learn, confirming (1002) asks the
-- server to teach it the book.
dofile(arg[1] .. "/pets.lua")
host.start()
host.recv(8, pet_list({sparky, wolfy, shelly}))
print("-- three pets listed; the last one listed, Shelly, is selected")

print("-- the player drags the book of bag cell 13 onto the skill-book grid")
host.callback(16, 1, 13, 47, 0)
print("   book on the grid: " .. lua_GetPetSkillBookInfo())

print("-- and confirms before the window was ever opened: nothing is sent")
command(1002)

print("-- the window opens for Shelly (UI event 85 with the window's name)")
command(1001)
print("-- the player selects Sparky, then confirms twice: two requests, both for")
print("-- Shelly (bag index 2), the pet the window was opened for")
click_pet(0)
command(1002)
command(1002)

print("-- Wolfy already knows Howl: the window opens for him, and confirming shows")
print("-- reminder 21515 instead of a request")
click_pet(1)
command(1001)
print("   repeat skill: " .. lua_IsRepeatSkill())
command(1002)

print("-- the player drags the other book (bag cell 12) onto the grid: it is the")
print("-- pending item now, and Wolfy learns it")
host.callback(16, 1, 12, 47, 0)
print("   book on the grid: " .. lua_GetPetSkillBookInfo() .. ", repeat skill: "
      .. lua_IsRepeatSkill())
command(1002)
