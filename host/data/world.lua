-- The small world of the sandbox: the hero, a few actors around, the item
-- containers with what the player's bag holds, and the host's tuning values.
-- A script changes any of it before host.start() with host.hero, host.actor,
-- host.item, host.money, ...

-- The player's actor. attrs are actor attributes (103 the hero's level);
-- petbar_cells is the number of usable pet-bar cells in the player data.
world.hero = {
  id = 1001, name = gbk"星海旅人", type = 1, x = 1000, y = 1000, template = 1,
  hero_value = 7, petbar_cells = 3, guid = 90000001,
  attrs = {[15] = 0, [103] = 45, [106] = 0},
}

-- Other actors: relation 2 is an enemy of the hero; attackable is what the
-- PK service answers; attrs[65537] of a pet's actor is its owner's actor id.
world.actors = {
  {id = 2001, name = "Grey Wolf", type = 2, x = 1200, y = 1000, relation = 2, attackable = true,
   template = 601, attrs = {[104] = 900, [105] = 0}},
  {id = 2002, name = "Cave Bat", type = 2, x = 1000, y = 1500, relation = 2, attackable = true,
   template = 602, attrs = {[104] = 300}},
  {id = 2003, name = "Old Farmer", type = 5, x = 800, y = 1000, relation = 0},
  {id = 2004, name = "Sentry", type = 6, x = 1000, y = 700, relation = 2},
  -- Another player and the pet at their side.
  {id = 3001, name = "Wanderer", type = 1, x = 1400, y = 1400, template = 1, guid = 90000002},
  {id = 3002, name = "Ember", type = 3, x = 1440, y = 1400, template = 502,
   attrs = {[65537] = 3001, [104] = 800, [105] = 400}},
}

-- Groups of actors that a cast aims at (the hero's team).
world.groups = {
  [1] = {members = {1001, 3001}},
}

-- Item containers: cells per row, rows (one per pet bag index where the
-- pet windows keep per-pet cells), pages of the positions requests carry,
-- and whether the container is one of the player's own.
world.containers = {
  [1] = {cells = 60, page = 20, player = true},   -- the player's bag
  [2] = {cells = 12, player = true},              -- the hero's equipment
  [10] = {cells = 5},                             -- pet bag / pet bar
  [11] = {cells = 36},                            -- pet equipment: 6 x index + 6 + slot
  [45] = {cells = 6, rows = 5},                   -- skill cells, a row per pet
  [46] = {cells = 2, rows = 5},                   -- band cells, a row per pet
  [47] = {cells = 1},                             -- skill-book grid
  [52] = {cells = 3},                             -- summoned pet's skill bar
  [55] = {cells = 5},                             -- wash-point grid
  [80] = {cells = 1},                             -- viewed pet
  [81] = {cells = 36},
  [82] = {cells = 6, rows = 5},
  [83] = {cells = 2, rows = 5},
  [84] = {cells = 1},
  [1204] = {cells = 1},                           -- selected pet's portrait
}

-- What the player's bag holds. bound items are bound to the player.
world.items = {
  {container = 1, cell = 0, type = 5010001, count = 3},
  {container = 1, cell = 1, type = 5010002, count = 2, bound = true},
  {container = 1, cell = 2, type = 5010003, count = 5},
  {container = 1, cell = 3, type = 5010011, count = 2},
  {container = 1, cell = 4, type = 5010004, count = 10},
  {container = 1, cell = 5, type = 5010005, count = 1, bound = true},
  {container = 1, cell = 6, type = 5010006, count = 1},
  {container = 1, cell = 7, type = 5010007, count = 1},
  {container = 1, cell = 8, type = 5020001, count = 1},
  {container = 1, cell = 9, type = 5020002, count = 4},
  {container = 1, cell = 12, type = 5030001, count = 1},
  {container = 1, cell = 13, type = 5030002, count = 1},
  {container = 1, cell = 20, type = 21100002, count = 1,
   pet = {pet_id = 70000002, type_id = 21100002, presence = 1, name = "Ember Jr", level = 12}},
  {container = 1, cell = 21, type = 6010001, count = 1},
}

-- Actor templates of the template manager: animation frames and the
-- texture their sprites show.
world.templates = {
  [1] = {name = "traveller", frames = 8, frame_ms = 100, texture = 11},
  [501] = {name = "wolf cub", frames = 6, frame_ms = 120, texture = 501},
  [502] = {name = "fire sprite", frames = 10, frame_ms = 80, texture = 502},
  [503] = {name = "stone turtle", frames = 4, frame_ms = 200, texture = 503},
  [601] = {name = "grey wolf", frames = 6, frame_ms = 100, texture = 601},
  [602] = {name = "cave bat", frames = 4, frame_ms = 90, texture = 602},
}

-- Behaviour-state records, by the pet kind rows' behaviour keys.
world.behaviour_states = {
  [7] = {portrait = 0x21, text_a = "Loyal", text_b = "Follows its master closely."},
  [8] = {portrait = 0x22, text_a = "Fiery", text_b = "Quick to anger, quick to forgive."},
}

-- Effects by name and how long one play lasts in ms (-1: until stopped);
-- "*" makes every other name an effect of that duration.
world.effects = {
  ["*"] = 1000,
}

-- Actor states of which only one runs at a time: entering one leaves the
-- other (12 entering the world, 18 idle, 19 moving, 24 casting, 33 fighting).
world.states = {
  exclusive = {12, 18, 19, 24, 33},
}

world.money = {5000, 20000}     -- IItemLogic::GetMoney1 and GetMoney2
world.identity = {4242, 17}     -- the identity values of every request
world.frame_rate = 30           -- IDevice::GetFrameRate
world.move_speed = 300          -- world units per second of a host movement
world.cast_ms = 500             -- a cast's length when its skill row gives none
world.probe_radius = 45         -- how near a probed point an actor must stand
world.idle_ms = 1000            -- state 18 (idle) ends by itself after this long; 0: never
