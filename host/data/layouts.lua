-- Row layouts of the sandbox data set.
--
-- layouts.NAME = { size = bytes, key = width of the leading key (1, 2 or 4;
--   none for a layout that is only part of a row), fields = {
--   {"field", offset, type [, count = n, stride = bytes]}, ... } }
-- A type is one item of host.pack ("b" "B" "h" "H" "i" "I" "q", "zN" a text
-- of at most N - 1 bytes and its NUL) or the name of another layout (a
-- sub-record). With count the field is a list of n of them.
--
-- The offsets of every field the pet module reads are those of its tables;
-- fields marked (host) are the host's own and the module never reads them.

-- Resource table 45, kx3_petdesc.bin: one pet kind per item type id.
layouts.pet_kind = {
  size = 0x25a, key = 4,
  fields = {
    {"type_id", 0x000, "i"},
    {"name", 0x004, "z14"},
    {"template", 0x012, "i"},            -- actor template number
    {"class_id", 0x234, "h"},            -- key of table 41
    {"hero_level", 0x236, "h"},          -- hero level the pet needs
    {"behaviour_key", 0x238, "h"},       -- behaviour-state record of the portrait
    {"species_strength", 0x23a, "h"},    -- species factor of attribute 3
    {"species_wisdom", 0x23c, "h"},      -- of attribute 4
    {"species_life", 0x23e, "h"},        -- of attribute 1
    {"species_spirit", 0x240, "h"},      -- of attribute 2
    {"band_skill_low", 0x24a, "i"},      -- band skill below level 40
    {"band_skill_mid", 0x24e, "i"},      -- levels 40 to 69
    {"band_skill_high", 0x252, "i"},     -- levels 70 and above
    {"basic_skill", 0x256, "i"},         -- basic attack
  },
}

-- Resource table 41, kx3_pet_class.bin (also the attribute engine's class
-- table): the growth factor of a class.
layouts.pet_class = {
  size = 6, key = 2,
  fields = {
    {"class_id", 0, "h"},
    {"growth", 2, "i"},
  },
}

-- Resource table 42, kx3_pet_star.bin: the largest scale is the aptitude scale.
layouts.pet_star = {
  size = 6, key = 2,
  fields = {
    {"star", 0, "h"},
    {"scale", 2, "i"},
  },
}

-- Table 43, kx3_pet.bin: the attribute engine's pet templates by item type.
layouts.pet_template = {
  size = 0x30, key = 4,
  fields = {
    {"type_id", 0x00, "i"},
    {"name", 0x04, "z40"},     -- (host)
    {"class_id", 0x2c, "h"},   -- key of the class table
  },
}

-- One level of the level-growth record.
layouts.level_row = {
  size = 62,
  fields = {
    {"level", 0x00, "h"},
    {"exp_next", 0x04, "i"},   -- experience for the next level
    {"growth1", 0x08, "h"},
    {"growth2", 0x0a, "h"},
    {"growth3", 0x0c, "h"},
    {"growth4", 0x0e, "h"},
    {"growth5", 0x10, "i"},
    {"growth6", 0x14, "i"},
    {"growth7", 0x18, "i"},
    {"growth8", 0x1c, "h"},
    {"growth9", 0x1e, "h"},
    {"growth55", 0x22, "h"},
    {"growth11", 0x24, "h"},
    {"growth12", 0x26, "h"},
    {"growth14", 0x28, "h"},
    {"growth13", 0x2a, "h"},
    {"growth10", 0x2c, "h"},
  },
}

-- Table 44, kx3_pet_prof.bin: one record (key byte 0) of 100 level rows.
layouts.level_growth = {
  size = 6201, key = 1,
  fields = {
    {"key", 0, "B"},
    {"levels", 1, "level_row", count = 100},
  },
}

-- Tables 46 and 48: a title by count.
layouts.count_title = {
  size = 20, key = 4,
  fields = {
    {"count", 0, "i"},
    {"title", 4, "z16"},
  },
}

-- Table 47, kx3_pet_gift_title.bin: a title by aptitude sum, min <= sum < max.
layouts.gift_title = {
  size = 24, key = 4,
  fields = {
    {"min", 0, "i"},
    {"max", 4, "i"},
    {"title", 8, "z16"},
  },
}

-- Table 49, kx3_pet_strengthen_times.bin.
layouts.strengthen = {
  size = 12, key = 4,
  fields = {
    {"count", 0, "i"},
    {"value", 4, "i"},
    {"next_value", 8, "i"},
  },
}

-- Table 50, kx3_pet_fruit_times.bin.
layouts.fruit = {
  size = 8, key = 4,
  fields = {
    {"count", 0, "i"},
    {"value", 4, "i"},
  },
}

-- Table 3, the skill records (and kx3_pet_skill.bin of the record loader).
layouts.skill = {
  size = 0x180, key = 4,
  fields = {
    {"id", 0x000, "i"},
    {"name", 0x004, "z40"},
    {"type", 0x02c, "b"},            -- 0 to 2
    {"bar", 0x138, "h"},             -- non-zero: a skill of the pet skill bar
    {"range", 0x13e, "h"},           -- cast range
    {"requirement", 0x140, "h"},     -- (host) pet attribute 105 needed to cast
    {"needs_target", 0x145, "h"},    -- below 1 with a range above 0: needs a target
    {"cast_ms", 0x148, "i"},         -- (host) how long a cast lasts; 0: world.cast_ms
    {"cooldown_ms", 0x14c, "i"},     -- (host) cooldown after a cast
    {"auto_cast", 0x15c, "B"},       -- 3: the pet casts it by itself
    {"effect_kind", 0x15d, "B"},     -- 1 or 2 with effect_value > 0, or 9: offensive
    {"effect_value", 0x160, "h"},
    {"support", 0x17a, "B"},         -- 1: a support skill
  },
}

-- The item-use logic's strengthen table: a row by strengthen count (key
-- width 2).
layouts.strengthen_stage = {
  size = 0x14, key = 2,
  fields = {
    {"count", 0x00, "h"},
    {"bonus", 0x04, "i"},   -- aptitude bonus in percent at this count
    {"rate", 0x08, "i"},    -- success rate in percent of reaching it
    {"cost", 0x10, "i"},    -- cost in silver of reaching it
  },
}

-- The item-use logic's aptitude-draw table: min < factor <= max.
layouts.aptitude_draw = {
  size = 14, key = 2,
  fields = {
    {"index", 0, "h"},           -- (host)
    {"max", 2, "i"},
    {"min", 6, "i"},
    {"probability", 10, "i"},    -- in units of 1/100,000,000
  },
}

-- Rows of a table that nothing reads: a 32-bit key.
layouts.plain = {
  size = 4, key = 4,
  fields = {
    {"key", 0, "i"},
  },
}

-- The host's item-type record (ItemTypeRecord); its first bytes carry the
-- type id (host).
layouts.item_type = {
  size = 0x26b,
  fields = {
    {"name", 0x1c, "z32"},
    {"description", 0x3c, "z506"},
    {"hero_level", 0x236, "h"},      -- hero level to take a pet item into the pet bar
    {"class", 0x23c, "B"},           -- 62 ('>') skill book, 56 ('8') summoned-pet item
    {"subtype", 0x23d, "H"},         -- 21 wash-point item, 23 summoned-pet item
    {"max_pet_level", 0x255, "h"},   -- negative: no upper limit
    {"min_pet_level", 0x257, "h"},
    {"skill", 0x267, "i"},           -- the skill a skill book teaches
  },
}

-- A behaviour-state record (IBehaviorStateMgr).
layouts.behaviour_state = {
  size = 0x84,
  fields = {
    {"portrait", 0x04, "H"},
    {"text_a", 0x0c, "z56"},
    {"text_b", 0x44, "z64"},
  },
}

-- The 179-byte pet record (PetRecord), for world.items and host.item{pet=}.
layouts.primary_entry = {
  size = 12,
  fields = {
    {"base", 0, "i"},
    {"reserved", 4, "i"},
    {"aptitude", 8, "i"},
  },
}

layouts.skill_cell = {
  size = 7,
  fields = {
    {"reserved", 0, "B"},
    {"cell_type", 1, "B"},   -- 8, 9 or 10
    {"state", 2, "B"},       -- 1 learned, 2 open, 3 sealed
    {"skill_id", 3, "I"},
  },
}

layouts.skill_grid = {
  size = 43,
  fields = {
    {"count", 0, "B"},
    {"cells", 1, "skill_cell", count = 6},
  },
}

layouts.pet_record = {
  size = 179,
  fields = {
    {"pet_id", 0x00, "q"},
    {"bag_index", 0x08, "b"},
    {"reserved09", 0x09, "B"},
    {"type_id", 0x0a, "i"},
    {"presence", 0x0e, "b"},
    {"bound", 0x0f, "B"},
    {"name", 0x10, "z22"},
    {"level", 0x26, "h"},
    {"exp", 0x28, "i"},
    {"free_points", 0x2c, "h"},
    {"grade", 0x32, "B"},
    {"attr119", 0x33, "B"},
    {"life", 0x34, "i"},
    {"life_max", 0x38, "i"},
    {"fruit_uses", 0x3c, "B"},
    {"strengthen", 0x3d, "B"},
    {"growth_bonus5", 0x3e, "i"},
    {"growth_bonus6", 0x42, "i"},
    {"birth_factors", 0x46, "h", count = 4, stride = 4},
    {"primary", 0x56, "primary_entry", count = 4},
    {"skill_grid", 0x86, "skill_grid"},
  },
}
