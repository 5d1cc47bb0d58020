-- The tables of the sandbox data set, made up for this project.
--
-- tables["FILE"] = { number = n, layout = "name", rows = { {...}, ... } }
-- serves a table by its file name through the record loader (also as
-- "ResBin\vex\FILE") and, with a number, through the resource manager. A
-- table { same = "OTHER" } serves OTHER's rows under a second name.
-- A script replaces rows with host.row(table, key, fields).

-- Pet kinds, by their item type id. Three kinds: a wolf cub with the stock
-- basic attack, a fire sprite with a skill of its own, and a stone turtle
-- whose type lies in the range that cannot go onto the wash-point grid.
tables["kx3_petdesc.bin"] = {
  number = 45, layout = "pet_kind",
  rows = {
    {type_id = 21100001, name = gbk"幼狼", template = 501, class_id = 1, hero_level = 10,
     behaviour_key = 7, species_strength = 120, species_wisdom = 80, species_life = 110,
     species_spirit = 90, band_skill_low = 31000101, band_skill_mid = 31000102,
     band_skill_high = 31000103, basic_skill = 34100000},
    {type_id = 21100002, name = "Fire Sprite", template = 502, class_id = 2, hero_level = 20,
     behaviour_key = 8, species_strength = 80, species_wisdom = 130, species_life = 90,
     species_spirit = 120, band_skill_low = 31000201, band_skill_mid = 31000202,
     band_skill_high = 31000203, basic_skill = 34100001},
    {type_id = 21300001, name = "Stone Turtle", template = 503, class_id = 1, hero_level = 30,
     behaviour_key = 7, species_strength = 100, species_wisdom = 100, species_life = 140,
     species_spirit = 100, band_skill_low = 31000101, band_skill_mid = 31000102,
     band_skill_high = 31000103, basic_skill = 34100002},
  },
}

-- Classes: growth factors.
tables["kx3_pet_class.bin"] = {
  number = 41, layout = "pet_class",
  rows = {
    {class_id = 1, growth = 1000},
    {class_id = 2, growth = 1200},
  },
}

-- Stars: the largest scale (at least 1,200) is the aptitude scale.
tables["kx3_pet_star.bin"] = {
  number = 42, layout = "pet_star",
  rows = {
    {star = 1, scale = 1000},
    {star = 2, scale = 1400},
    {star = 3, scale = 1800},
  },
}

-- The attribute engine's templates: the class of each pet item type.
tables["kx3_pet.bin"] = {
  number = 43, layout = "pet_template",
  rows = {
    {type_id = 21100001, name = "wolf cub", class_id = 1},
    {type_id = 21100002, name = "fire sprite", class_id = 2},
    {type_id = 21300001, name = "stone turtle", class_id = 1},
  },
}

-- The level-growth record: levels 1 to 100, every value growing with the
-- level so that neighbouring rows differ.
local levels = {}
for level = 1, 100 do
  levels[level] = {
    level = level,
    exp_next = 100 * level * level,
    growth1 = 2 * level, growth2 = 2 * level, growth3 = 3 * level, growth4 = 3 * level,
    growth5 = 40 * level, growth6 = 25 * level, growth7 = 10 * level,
    growth8 = level, growth9 = level, growth55 = level,
    growth10 = 5 * level, growth11 = 4 * level, growth12 = 4 * level,
    growth13 = 2 * level, growth14 = 6 * level,
  }
end
tables["kx3_pet_prof.bin"] = {
  number = 44, layout = "level_growth",
  rows = {
    {key = 0, levels = levels},
  },
}

-- Titles.
tables["kx3_pet_skill_title.bin"] = {
  number = 46, layout = "count_title",
  rows = {
    {count = 1, title = "Adept "},
    {count = 2, title = "Skilled "},
    {count = 3, title = "Master "},
  },
}

tables["kx3_pet_gift_title.bin"] = {
  number = 47, layout = "gift_title",
  rows = {
    {min = 0, max = 4000, title = "Plain "},
    {min = 4000, max = 6000, title = "Gifted "},
    {min = 6000, max = 100000, title = "Rare "},
  },
}

tables["kx3_pet_strengthen_times_title.bin"] = {
  number = 48, layout = "count_title",
  rows = {
    {count = 0, title = "Cub"},
    {count = 1, title = "+1"},
    {count = 2, title = "+2"},
    {count = 3, title = "+3"},
  },
}

-- Strengthen and fruit values shown by the selected pet's tables.
local strengthen = {}
for count = 0, 9 do
  strengthen[#strengthen + 1] = {count = count, value = 5 * count, next_value = 100 - 8 * count}
end
tables["kx3_pet_strengthen_times.bin"] = {number = 49, layout = "strengthen", rows = strengthen}

tables["kx3_pet_fruit_times.bin"] = {
  number = 50, layout = "fruit",
  rows = {
    {count = 0, value = 30}, {count = 1, value = 20}, {count = 2, value = 10},
    {count = 3, value = 0},
  },
}

-- The skill records: pet skills (kind 3, 3xxxxxxx) and a few of the hero's
-- (kind 1). 34100000 and 34100002 are the stock basic attacks.
tables["kx3_skill.bin"] = {
  number = 3, layout = "skill",
  rows = {
    {id = 34100000, name = "Bite", type = 0, range = 300, needs_target = 0, effect_kind = 1,
     effect_value = 40, cast_ms = 600},
    {id = 34100001, name = "Spark", type = 1, range = 450, needs_target = 0, effect_kind = 2,
     effect_value = 55, cast_ms = 700},
    {id = 34100002, name = "Shell Bash", type = 0, range = 250, needs_target = 0,
     effect_kind = 1, effect_value = 35, cast_ms = 800},
    {id = 31000101, name = gbk"撕咬", type = 0, bar = 1, range = 300, requirement = 20,
     needs_target = 0, effect_kind = 1, effect_value = 80, cast_ms = 600, cooldown_ms = 5000},
    {id = 31000102, name = "Rend", type = 0, bar = 1, range = 300, requirement = 30,
     needs_target = 0, effect_kind = 1, effect_value = 120, cooldown_ms = 6000},
    {id = 31000103, name = "Savage Rend", type = 0, bar = 1, range = 320, requirement = 40,
     needs_target = 0, effect_kind = 1, effect_value = 160, cooldown_ms = 6000},
    {id = 31000201, name = "Flame Ward", type = 2, bar = 1, range = 0, requirement = 25,
     needs_target = 1, support = 1, cooldown_ms = 8000},
    {id = 31000202, name = "Flame Burst", type = 1, bar = 1, range = 400, requirement = 35,
     needs_target = 0, effect_kind = 2, effect_value = 140, cooldown_ms = 7000},
    {id = 31000203, name = "Inferno", type = 1, bar = 1, range = 420, requirement = 50,
     needs_target = 0, effect_kind = 9, cooldown_ms = 9000},
    {id = 32000101, name = "Guard", type = 2, range = 0, needs_target = 1, auto_cast = 3,
     support = 1, cooldown_ms = 10000},
    {id = 32000102, name = "Howl", type = 1, range = 0, needs_target = 1, auto_cast = 3,
     effect_kind = 9, cooldown_ms = 12000},
    {id = 11000101, name = "Slash", type = 0, range = 150, needs_target = 0, effect_kind = 1,
     effect_value = 60, cast_ms = 500},
    {id = 11000201, name = "Mend", type = 2, range = 400, needs_target = 0, support = 1,
     cast_ms = 900},
    {id = 37100201, name = "Hearthstone", type = 2, range = 0, needs_target = 1, cast_ms = 3000},
  },
}

-- The same records under the name the pet modules ask the record loader for.
tables["kx3_pet_skill.bin"] = {same = "kx3_skill.bin"}

-- The item-use logic's tables: strengthen stages by count, and the
-- aptitude draw of the life essence.
local stages = {}
for count = 0, 9 do
  stages[#stages + 1] = {count = count, bonus = 4 * count, rate = 100 - 9 * count,
                         cost = count * count * 1000}
end
tables["kx3_pet_strengthen_rate.bin"] = {layout = "strengthen_stage", rows = stages}
tables["kx3_pet_wash.bin"] = {layout = "plain", rows = {}}
tables["kx3_pet_aptitude_draw.bin"] = {
  layout = "aptitude_draw",
  rows = {
    {index = 1, min = 0, max = 1000, probability = 50000000},
    {index = 2, min = 1000, max = 1400, probability = 35000000},
    {index = 3, min = 1400, max = 1800, probability = 15000000},
  },
}

-- Pet files that the start-up loads and nothing reads.
for _, file in ipairs({"kx3_pet_growth_rate.bin", "kx3_pet_init_skill.bin",
                       "kx3_pet_skill_grid_decap.bin", "kx3_pet_skill_grid_reset.bin",
                       "kx3_pet_upgrade_learn_skill.bin"}) do
  tables[file] = {layout = "plain", rows = {}}
end
