/*
 * Serves table rows by key, index, number or file name. A table holds pointers to rows owned by
 * the data set or by its own storage, with a parallel list of decoded keys that must change in
 * step with them. The store builds one table per real definition, then lets aliases point at the
 * same table, so a row changed through one name shows under the other.
 */
#include "HostTables.h"

#include <algorithm>

#include "WorldKeys.h"

namespace host::world {

CResTable::CResTable(const TableDef& def)
    : m_file(def.file), m_number(def.number), m_layout(def.layout) {
  m_rows.reserve(def.rows.size());
  m_keys.reserve(def.rows.size());
  for (const std::string& row : def.rows) {
    m_rows.push_back(&row);
    m_keys.push_back(KeyOf(row));
  }
}

const void* CResTable::GetRow(int key, int keyWidth) {
  // The cached keys were decoded at the layout's width, so only that width can use them; another
  // width decodes each row again.
  if (keyWidth == m_layout->keyWidth) {
    const std::string* row = FindRow(key);
    return row != nullptr ? row->data() : nullptr;
  }
  for (const std::string* row : m_rows) {
    std::int64_t leading = 0;
    if (LeadingKey(*row, keyWidth, &leading) && leading == key) return row->data();
  }
  return nullptr;
}

const void* CResTable::GetRowAt(int index) {
  if (index < 0 || index >= GetRowCount()) return nullptr;
  return m_rows[static_cast<std::size_t>(index)]->data();
}

int CResTable::GetRowCount() { return static_cast<int>(m_rows.size()); }

CResTable::RowKey CResTable::KeyOf(const std::string& row) const {
  RowKey key;
  key.keyed = LeadingKey(row, m_layout->keyWidth, &key.value);
  return key;
}

std::size_t CResTable::IndexOf(std::int64_t key) const {
  // Rows without a key are skipped, or their default value 0 could answer a search for key 0.
  for (std::size_t i = 0; i < m_keys.size(); ++i)
    if (m_keys[i].keyed && m_keys[i].value == key) return i;
  return m_keys.size();
}

const std::string* CResTable::FindRow(std::int64_t key) const {
  const std::size_t index = IndexOf(key);
  return index < m_rows.size() ? m_rows[index] : nullptr;
}

void CResTable::SetRow(std::int64_t key, std::string bytes) {
  // Growing a deque at its end leaves existing elements in place, so row pointers given out
  // earlier stay valid.
  m_storage.push_back(std::move(bytes));
  const std::string* fresh = &m_storage.back();
  const std::size_t index = IndexOf(key);
  if (index < m_rows.size()) {
    m_rows[index] = fresh;
    // The key is decoded from the new bytes, so the row is found afterwards by what it contains,
    // even if that differs from the key passed in.
    m_keys[index] = KeyOf(*fresh);
    return;
  }
  m_rows.push_back(fresh);
  m_keys.push_back(KeyOf(*fresh));
}

bool CResTable::DropRow(std::int64_t key) {
  const std::size_t index = IndexOf(key);
  if (index >= m_rows.size()) return false;
  m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
  m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

CTableStore::CTableStore(std::shared_ptr<const DataSet> data) : m_data(std::move(data)) {
  const std::vector<TableDef>& tables = m_data->tables;
  m_tables.reserve(tables.size());
  // Each definition adds at most one entry, so this capacity keeps the alias loop's push_back from
  // reallocating the vector it is walking.
  m_entries.reserve(tables.size());
  for (const TableDef& def : tables) {
    if (!def.same.empty()) continue;
    m_tables.push_back(std::make_unique<CResTable>(def));
    m_entries.push_back({def.file, def.number, m_tables.back().get()});
  }
  // Aliases wait for a second pass so that they may stand before their target in the data set.
  for (const TableDef& def : tables) {
    if (def.same.empty()) continue;
    for (const auto& entry : m_entries) {
      if (entry.file != def.same) continue;
      m_entries.push_back({def.file, def.number, entry.table});
      break;
    }
  }
  // emplace keeps the first entry of a number, so a real table wins over an alias with the same
  // number.
  for (const Entry& entry : m_entries) m_byNumber.emplace(entry.number, entry.table);
}

CResTable* CTableStore::ByNumber(int number) const {
  if (number < 0) return nullptr;
  const auto found = m_byNumber.find(number);
  return found != m_byNumber.end() ? found->second : nullptr;
}

CResTable* CTableStore::ByName(std::string_view name) const {
  for (const std::string_view folder :
       {std::string_view(kResourceFolder), std::string_view(kResourceFolderSlash)}) {
    // substr shortens itself to the name's length, so a name shorter than the folder simply fails
    // to match.
    if (name.substr(0, folder.size()) == folder) {
      name.remove_prefix(folder.size());
      break;
    }
  }
  for (const Entry& entry : m_entries)
    if (entry.file == name) return entry.table;
  return nullptr;
}

std::vector<CResTable*> CTableStore::All() const {
  std::vector<CResTable*> all;
  for (const auto& table : m_tables) all.push_back(table.get());
  return all;
}

}  // namespace host::world
