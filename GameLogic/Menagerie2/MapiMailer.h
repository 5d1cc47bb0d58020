// The mail object: binds the system's Simple MAPI library when the machine's
// mail configuration says that MAPI is present (value "MAPI" of section "MAIL"
// of "WIN.INI" other than "0"). Nothing in the library sends mail through it,
// so binding the entry points is its whole behaviour. The library it loads
// stays loaded.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Platform.h"

// The entry points of MAPI32.dll, null until resolved. The library has no
// caller for them, so they are kept untyped.
struct MapiEntryPoints {
  FARPROC MAPIAddress;
  FARPROC MAPIDetails;
  FARPROC MAPIFindNext;
  FARPROC MAPIFreeBuffer;
  FARPROC MAPILogoff;
  FARPROC MAPILogon;
  FARPROC MAPIReadMail;
  FARPROC MAPIResolveName;
  FARPROC MAPISendDocuments;
  FARPROC MAPISendMail;
  FARPROC MAPISaveMail;
};

class CMapiMailer {
 public:
  static constexpr std::size_t kTextCount = 7;
  static constexpr std::size_t kMailClientText = 0;  // "outlook" once MAPI is bound

  explicit CMapiMailer(std::int32_t value);
  CMapiMailer(const CMapiMailer&) = delete;
  CMapiMailer& operator=(const CMapiMailer&) = delete;

  // Whether the mail configuration says that MAPI is present.
  static bool IsMapiInstalled();

  bool IsLoaded() const { return m_loaded != 0; }
  const MapiEntryPoints& EntryPoints() const { return m_entryPoints; }
  std::int32_t Value() const { return m_value; }
  const std::string& Text(std::size_t index) const { return m_texts.at(index); }

 private:
  void Bind(HMODULE library);

  std::uint8_t m_loaded = 0;
  MapiEntryPoints m_entryPoints = {};
  std::int32_t m_value;
  [[maybe_unused]] std::int32_t m_reserved = 0;  // set to 0, read by nothing
  std::array<std::string, kTextCount> m_texts;
};
