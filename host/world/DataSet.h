// The sandbox data set: the host's own made-up game data, read at start from
// readable Lua files (host/data/), in this order:
//   layouts.lua  the row layouts of the tables (global `layouts`)
//   tables.lua   the resource and record tables and their rows (`tables`)
//   items.lua    the item types (`item_types`)
//   world.lua    the hero, the other actors, groups, placed items, containers
//                and the host's tuning values (`world`)
// Each file fills its global table; later files may read what earlier ones
// set. The files run in a Lua state of their own with the base, string,
// table and math libraries and one helper, gbk(text), which turns a UTF-8
// text of the file into the GBK bytes the system works with. Nothing else of
// the host is reachable from there.
//
// The loader turns every row into the exact bytes its layout describes; an
// error names the file, the table or entry and the field.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LuaFields.h"
#include "RowLayout.h"

namespace host::world {

struct TableDef {
  std::string file;  // the file name, "kx3_petdesc.bin"
  int number = -1;   // its row of the resource-name table, or -1
  std::string same;  // another table's file name whose rows it shares
  std::shared_ptr<const RowLayout> layout;
  std::vector<std::string> rows;  // packed, in order
};

// An item type: its ItemTypeRecord bytes and what the host keeps beside them.
struct ItemTypeDef {
  int typeId = 0;
  int kind = 1;        // the item kind items of the type are made with
  int bagKind = 0;     // the bag item kind that IItemLogic::FindBagItem looks for
  int stage = 0;       // the strengthen stage, 0 for none
  int slot = -1;       // the equipment slot of an equipment type
  int iconWidth = 32;  // the size of the type's icon image
  int iconHeight = 32;
  std::string record;  // ItemTypeRecord, packed with layout "item_type"
};

struct ActorDef {
  int id = 0;
  std::string name;
  int type = 1;
  int targetClass = 0;
  int x = 0;
  int y = 0;
  int relation = 0;  // 2 = an enemy of the hero
  bool attackable = false;
  bool alive = true;
  bool visible = true;
  int templateId = 0;
  int heroValue = 0;
  int petBarCells = 0;  // the hero's usable pet-bar cells
  std::uint64_t guid = 0;
  std::map<int, int> attributes;
};

struct ContainerDef {
  int number = 0;
  int rows = 1;
  int cells = 0;
  int page = 0;         // cells per page in the positions requests carry; 0: no pages
  bool player = false;  // one of the player's own containers
};

struct ItemPlacement {
  int container = 0;
  int row = 0;
  int cell = 0;
  int typeId = 0;
  int kind = -1;  // -1: the type's kind
  int count = 1;
  bool bound = false;
  std::uint64_t guid = 0;
  std::string record;  // the 179-byte extra data, or empty
  int petState = -1;   // -1: the host's default
  int aiMode = -1;
  bool equippable = true;  // IItemRecord::Query of an equipment item
};

struct TemplateDef {
  int number = 0;
  std::string name;
  int frameCount = 1;
  int frameMs = 100;                // every frame's duration, unless:
  std::vector<int> frameDurations;  // one duration per frame, when not empty
  std::uint32_t texture = 0;
};

struct BehaviourStateDef {
  int key = 0;
  std::string record;  // BehaviorStateRecord bytes
};

struct EffectDef {
  std::string name;
  int durationMs = 1000;
};

struct DataSet {
  std::map<std::string, std::shared_ptr<const RowLayout>> layouts;
  std::vector<TableDef> tables;
  std::map<int, ItemTypeDef> itemTypes;
  ActorDef hero;
  std::vector<ActorDef> actors;
  std::map<int, std::vector<int>> groups;
  std::vector<ContainerDef> containers;
  std::vector<ItemPlacement> items;
  std::map<int, TemplateDef> templates;
  std::map<int, BehaviourStateDef> behaviourStates;
  std::map<std::string, EffectDef> effects;
  bool anyEffectName = false;  // names not listed make effects of defaultEffectMs
  int defaultEffectMs = 1000;
  std::vector<int> exclusiveStates;  // actor states of which one runs at a time
  std::uint32_t money1 = 0;
  std::uint32_t money2 = 0;
  int identityA = 0;
  int identityB = 0;
  int frameRate = 30;
  int moveSpeed = 300;   // world units per second of a host movement
  int castMs = 500;      // how long a cast lasts when its skill row says 0
  int probeRadius = 45;  // how near a probed point an actor must stand
  int idleMs = 1000;     // how long state 18 (idle) lasts; 0: until left
};

// Applies the fields that the reader's table holds to *actor: id, name, type,
// class, x, y, relation, attackable, alive, visible, template, hero_value,
// petbar_cells, guid, attrs = {[id] = value}. Other fields stay.
void ReadActorFields(CTableReader& reader, ActorDef* actor);

// Applies the fields that the reader's table holds to *def: name, frames,
// frame_ms (one duration for every frame, or a list of one duration per
// frame, which also sets frames to its length) and texture. Other fields
// stay.
void ReadTemplateFields(CTableReader& reader, TemplateDef* def);

// An item placement from the reader's table: container, row, cell, type,
// kind, count, bound, guid, and the extra data as record (179 bytes) or as
// pet = {fields of layout "pet_record"}, state and ai (a pet item's status),
// equippable (whether equipment may be worn now).
ItemPlacement ReadItemPlacement(CTableReader& reader, const DataSet& data);

// The data files in the order they are read.
extern const char* const kDataFiles[];
extern const int kDataFileCount;

// Reads the data set from `folder`; false, with the reason in *error, when a
// file is missing or wrong. *out is only complete on success.
bool LoadDataSet(const std::string& folder, DataSet* out, std::string* error);

// The folder the host reads by default: data/ beside the running program
// when it holds the files, else the source tree's host/data.
std::string DefaultDataFolder();

}  // namespace host::world
