-- Item types of the sandbox data set, by type id. Besides the fields of
-- layout "item_type": kind (1 an ordinary item, 2 equipment, 3 a pet),
-- bag_kind (what IItemLogic::FindBagItem looks for), stage (strengthen
-- stage), slot (equipment slot), icon_width and icon_height.

local BOOK = string.byte(">")
local FOR_SUMMONED_PET = string.byte("8")

-- Pet items: each pet kind of table 45 is also an item type.
item_types[21100001] = {kind = 3, name = gbk"幼狼", hero_level = 10}
item_types[21100002] = {kind = 3, name = "Fire Sprite", hero_level = 20}
item_types[21300001] = {kind = 3, name = "Stone Turtle", hero_level = 30}

-- Items used on pets (the bag item kinds of the item-use logic).
item_types[5010001] = {bag_kind = 27, name = gbk"洗宝宝药", description = "Washes a pet."}
item_types[5010002] = {bag_kind = 20, name = gbk"生命精华", description = "Redraws aptitudes."}
item_types[5010003] = {bag_kind = 25, name = gbk"资质果实", description = "Raises aptitudes."}
item_types[5010011] = {bag_kind = 26, stage = 1, name = gbk"宠物强化石", description = "Stage 1."}
item_types[5010012] = {bag_kind = 26, stage = 2, name = gbk"宠物强化石", description = "Stage 2."}
item_types[5010013] = {bag_kind = 26, stage = 3, name = gbk"宠物强化石", description = "Stage 3."}
item_types[5010004] = {bag_kind = 28, name = "Pet Treat"}
item_types[5010005] = {bag_kind = 29, name = gbk"技能解封符"}
item_types[5010006] = {bag_kind = 30, name = gbk"技能重置符"}
item_types[5010007] = {bag_kind = 135, name = gbk"宠物续命丹"}

-- A wash-point item and an item for the summoned pet (levels 30 and up).
item_types[5020001] = {name = "Wash Point Scroll", subtype = 21}
item_types[5020002] = {name = "Pet Tonic", class = FOR_SUMMONED_PET, subtype = 23,
                       min_pet_level = 30, max_pet_level = -1}

-- Skill books.
item_types[5030001] = {name = "Book: Guard", class = BOOK, skill = 32000101,
                       description = "Teaches Guard."}
item_types[5030002] = {name = "Book: Howl", class = BOOK, skill = 32000102,
                       description = "Teaches Howl."}

-- Pet equipment, one per slot kind.
item_types[6010001] = {kind = 2, slot = 0, name = "Leather Collar"}
item_types[6010002] = {kind = 2, slot = 1, name = "Iron Claws"}
