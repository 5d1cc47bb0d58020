// The host's tables: resource tables by number (IResourceMgr, "ResourceMgr")
// and record tables by name (IRecordLoader, "RecordLoader"), both served
// from the same tables of the data set. A table named "kx3_pet.bin" is found
// by that name or by its path "ResBin\vex\kx3_pet.bin"; its number (when
// the data set gives one) is its row of the resource-name table.
//
// Rows keep their address for the life of the table: a replaced row's old
// bytes are kept aside, so a pointer a module took before stays readable.
// The data set's rows are served where the data set keeps them (every host
// of a run may share one); a script's change of a row keeps the new bytes
// in the table itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DataSet.h"
#include "ModuleRegistry.h"
#include "ResourceServices.h"

namespace host::world {

class CResTable final : public IResTable {
 public:
  // Serves the definition's rows in place: the definition outlives the table.
  explicit CResTable(const TableDef& def);

  // IResTable
  const void* GetRow(int key, int keyWidth) override;
  const void* GetRowAt(int index) override;
  int GetRowCount() override;

  const std::string& File() const { return m_file; }
  int Number() const { return m_number; }
  const RowLayout& Layout() const { return *m_layout; }

  // The row whose leading key (at the layout's key width) equals key.
  const std::string* FindRow(std::int64_t key) const;
  // Replaces that row, or appends the bytes when there is none.
  void SetRow(std::int64_t key, std::string bytes);
  // Takes the row off the table; false when there was none.
  bool DropRow(std::int64_t key);
  std::vector<const std::string*> Rows() const { return m_rows; }

 private:
  const std::string& m_file;
  int m_number;
  const std::shared_ptr<const RowLayout>& m_layout;
  std::deque<std::string> m_storage;  // every row a script set, never moved
  // Each row's leading key at the layout's key width, kept beside the rows:
  // every item the host makes looks its skill up by it.
  struct RowKey {
    bool keyed = false;  // false for a row too short to hold a key
    std::int64_t value = 0;
  };
  RowKey KeyOf(const std::string& row) const;
  // The index of the first row of that key; the row count when none has it.
  std::size_t IndexOf(std::int64_t key) const;

  std::vector<const std::string*> m_rows;
  std::vector<RowKey> m_keys;  // one per row, in the same order
};

// Every table of the data set, found by number and by name.
class CTableStore {
 public:
  explicit CTableStore(std::shared_ptr<const DataSet> data);

  CResTable* ByNumber(int number) const;
  // By file name, or by "ResBin\vex\" or "ResBin/vex/" and the file name.
  CResTable* ByName(std::string_view name) const;
  std::vector<CResTable*> All() const;

 private:
  struct Entry {
    std::string_view file;  // the data set's
    int number;
    CResTable* table;
  };
  std::shared_ptr<const DataSet> m_data;  // the rows its tables serve
  std::vector<std::unique_ptr<CResTable>> m_tables;
  std::vector<Entry> m_entries;          // aliases share their target's table
  std::map<int, CResTable*> m_byNumber;  // the first entry of each number
};

class CResourceMgr final : public IResourceMgr, public CHostModule {
 public:
  explicit CResourceMgr(CTableStore& store) : m_store(store) {}
  IResTable* GetTable(int number) override { return m_store.ByNumber(number); }

 private:
  CTableStore& m_store;
};

class CRecordLoader final : public IRecordLoader, public CHostModule {
 public:
  explicit CRecordLoader(CTableStore& store) : m_store(store) {}
  IResTable* GetTable(const char* name) override {
    return name != nullptr ? m_store.ByName(name) : nullptr;
  }

 private:
  CTableStore& m_store;
};

}  // namespace host::world
