// The host's resource tables by number and record tables by name.
//
// Rules (besides those of HostService.h):
//  - The resource manager is found under kServiceKeyResourceMgr, the record
//    loader under kServiceKeyRecordLoader (the pet-system start-up finds the
//    same record-table service, its table loader, under a key of its own).
//  - Tables belong to their service and live as long as it; a module keeps
//    the handles it fetched for its whole life. Rows belong to their table,
//    are read-only and live as long as the table.
//  - A row is laid out as its table's format says; the fields the library
//    reads are given with each table. A row is accepted only when it is
//    returned; callers that also compare the row's leading key say so.
//  - Unknown numbers and names give null tables; unknown keys, bad key widths
//    and indexes out of range give null rows.
#pragma once

#include "HostService.h"

inline constexpr char kServiceKeyResourceMgr[] = "ResourceMgr";
inline constexpr char kServiceKeyRecordLoader[] = "RecordLoader";

class IResTable {
 public:
  // The row whose leading key, read as a signed little-endian integer of
  // keyWidth bytes (1, 2 or 4), equals key; null when none does. A table of
  // one record answers key 0 with width 1.
  virtual const void* GetRow(int key, int keyWidth) = 0;
  // The row at index 0 to GetRowCount() - 1, or null.
  virtual const void* GetRowAt(int index) = 0;
  virtual int GetRowCount() = 0;

 protected:
  ~IResTable() = default;
};

class IResourceMgr {
 public:
  // The table of that row of the resource-name table (3 is the skill
  // records), or null.
  virtual IResTable* GetTable(int number) = 0;

 protected:
  ~IResourceMgr() = default;
};

class IRecordLoader {
 public:
  // The record table of that name or file path, or null.
  virtual IResTable* GetTable(const char* name) = 0;

 protected:
  ~IRecordLoader() = default;
};

// The table loader through which the pet-system start-up asks for the pet
// resource files is the record-table service.
using ITableLoader = IRecordLoader;
