-- The skill-book flow: a book dragged from the bag onto the pet window's
-- skill-book grid, the window's questions about it, the use with its
-- question, the request, and the grid emptied by activating its cell.
dofile(arg[1] .. "/common.lua")
host.fired()

print("-- drag the book of bag cell 13 onto the skill-book grid")
host.callback(16, 1, 13, 47, 0)
print("book", host.utf8(lua_GetPetSkillBookInfo()), "skill type", lua_GetSkillType(),
      "repeat", lua_IsRepeatSkill())
print("description", lua_GetSkillDesc())
local copy = host.items(47)[1]
print("copy of", copy.type, "from", copy.source_container, copy.source_cell)

print("-- the skill tab's third section has grid 2 chosen; the player uses the book")
fixture_SelectGrid(3, 2)
print("grid", lua_GetPetSelectSkillGrid(3))
lua_UseItemForPet(8, 0)
local question = host.dialogs()[1]
print("question", question.style, table.concat(question.p, ","))
host.answer(true)
show_sent("request")

print("-- activating the grid's cell empties it")
host.callback(15, 47, 0, 47, 0)
print("book", "[" .. lua_GetPetSkillBookInfo() .. "]", "skill type", lua_GetSkillType(),
      "grid items", #host.items(47))
