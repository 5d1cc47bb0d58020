#include "MapiMailer.h"

#include <cstring>
#include <iterator>

#include "ModuleWide.h"

namespace {

// The entry points in the order they are resolved.
struct EntryName {
  const char* name;
  FARPROC MapiEntryPoints::*slot;
};
constexpr EntryName kResolveOrder[] = {
    {"MAPILogon", &MapiEntryPoints::MAPILogon},
    {"MAPISendMail", &MapiEntryPoints::MAPISendMail},
    {"MAPISendDocuments", &MapiEntryPoints::MAPISendDocuments},
    {"MAPIFindNext", &MapiEntryPoints::MAPIFindNext},
    {"MAPIReadMail", &MapiEntryPoints::MAPIReadMail},
    {"MAPIResolveName", &MapiEntryPoints::MAPIResolveName},
    {"MAPIAddress", &MapiEntryPoints::MAPIAddress},
    {"MAPILogoff", &MapiEntryPoints::MAPILogoff},
    {"MAPIFreeBuffer", &MapiEntryPoints::MAPIFreeBuffer},
    {"MAPIDetails", &MapiEntryPoints::MAPIDetails},
    {"MAPISaveMail", &MapiEntryPoints::MAPISaveMail},
};

}  // namespace

bool CMapiMailer::IsMapiInstalled() {
  char value[256];
  GetPrivateProfileStringA("MAIL", "MAPI", "0", value, sizeof value, "WIN.INI");
  return std::strcmp(value, "0") != 0;
}

CMapiMailer::CMapiMailer(std::int32_t value) : m_value(value) {
  if (!IsMapiInstalled()) return;
  // The name is fixed: nothing from outside chooses what is loaded.
  const HMODULE library = LoadLibraryA("MAPI32.dll");
  // Without the library there is nothing to bind, and the object must not
  // claim that MAPI is loaded.
  if (library == nullptr) return;
  Bind(library);
}

void CMapiMailer::Bind(HMODULE library) {
  int resolved = 0;
  for (const EntryName& entry : kResolveOrder) {
    m_entryPoints.*entry.slot = GetProcAddress(library, entry.name);
    if (m_entryPoints.*entry.slot != nullptr) ++resolved;
  }
  m_loaded = 1;  // set even when some entry points are missing
  m_texts[kMailClientText] = "outlook";
  Trace(TEXT(TraceMapiBound), resolved, static_cast<int>(std::size(kResolveOrder)));
}
