// The mail object over the platform's profile and library stand-ins, with a
// fake MAPI32.dll that exports MAPILogon, MAPISendMail and MAPIFreeBuffer only.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ostream>
#include <string>
#include <vector>

#include "Interposers.h"
#include "MapiMailer.h"
#include "ModuleObjects.h"
#include "TempFolder.h"

namespace {

// Unset and WithoutMapi are two ways for the load to fail after the profile has allowed it: no
// library folder configured, or a folder with no MAPI32.dll in it.
enum class LibraryDir { Unset, WithFakeMapi, WithoutMapi };

struct MailCase {
  const char* label;
  const char* winIni;  // null: no profile folder is configured at all
  LibraryDir libraryDir;
  bool loaded;
};
void PrintTo(const MailCase& c, std::ostream* os) { *os << c.label; }

// The pointer to member lets one loop compare every slot of MapiEntryPoints with the symbol of the
// same name.
struct EntrySlot {
  const char* name;
  FARPROC MapiEntryPoints::*slot;
  bool inFake;
};

// The order of the rows does not matter here; the order of the lookups is checked through
// kResolveOrder. `name` goes to dlsym as it stands, so it must match the exported spelling.
const EntrySlot kEntrySlots[] = {
    {"MAPIAddress", &MapiEntryPoints::MAPIAddress, false},
    {"MAPIDetails", &MapiEntryPoints::MAPIDetails, false},
    {"MAPIFindNext", &MapiEntryPoints::MAPIFindNext, false},
    {"MAPIFreeBuffer", &MapiEntryPoints::MAPIFreeBuffer, true},
    {"MAPILogoff", &MapiEntryPoints::MAPILogoff, false},
    {"MAPILogon", &MapiEntryPoints::MAPILogon, true},
    {"MAPIReadMail", &MapiEntryPoints::MAPIReadMail, false},
    {"MAPIResolveName", &MapiEntryPoints::MAPIResolveName, false},
    {"MAPISendDocuments", &MapiEntryPoints::MAPISendDocuments, false},
    {"MAPISendMail", &MapiEntryPoints::MAPISendMail, true},
    {"MAPISaveMail", &MapiEntryPoints::MAPISaveMail, false},
};

// Compared as a whole vector, so order and number both count. All eleven names are expected
// although the fake exports three: a failed lookup must not end the sequence.
const std::vector<std::string> kResolveOrder = {"MAPILogon",    "MAPISendMail", "MAPISendDocuments",
                                                "MAPIFindNext", "MAPIReadMail", "MAPIResolveName",
                                                "MAPIAddress",  "MAPILogoff",   "MAPIFreeBuffer",
                                                "MAPIDetails",  "MAPISaveMail"};

class MapiMailerCases : public testing::TestWithParam<MailCase> {
 protected:
  // Runs before the test body builds its mailer, which reads the configuration while it is
  // constructed. The name list is cleared last, so that it holds just that mailer's lookups.
  void SetUp() override {
    const MailCase& c = GetParam();
    if (c.winIni != nullptr) {
      m_profiles.Write("WIN.INI", c.winIni);
      setenv("PLATFORM_PROFILE_DIR", m_profiles.Path().c_str(), 1);
    }
    if (c.libraryDir == LibraryDir::WithFakeMapi) setenv("PLATFORM_LIBRARY_DIR", FAKE_MAPI_DIR, 1);
    if (c.libraryDir == LibraryDir::WithoutMapi)
      setenv("PLATFORM_LIBRARY_DIR", m_emptyLibraries.Path().c_str(), 1);
    interpose::ResetProcNames();
  }
  // Environment changes last for the whole process, and the cases with a null winIni or an Unset
  // folder rely on finding the variables absent.
  void TearDown() override {
    unsetenv("PLATFORM_PROFILE_DIR");
    unsetenv("PLATFORM_LIBRARY_DIR");
  }

 private:
  // Members rather than locals of SetUp, so the folders still exist while the test body runs.
  CTempFolder m_profiles;
  CTempFolder m_emptyLibraries;
};

TEST_P(MapiMailerCases, BindsOnlyWhenTheConfigurationSaysMapiIsPresent) {
  const MailCase& c = GetParam();
  // 7 differs from the 0 of the module-wide object, so Value() must really return the
  // constructor's argument.
  const CMapiMailer mailer(7);

  EXPECT_EQ(mailer.IsLoaded(), c.loaded);
  EXPECT_EQ(mailer.Value(), 7);
  EXPECT_EQ(mailer.Text(CMapiMailer::kMailClientText), c.loaded ? "outlook" : "");
  // Starts at 1 because index 0 is the mail client text checked above; the other texts stay empty
  // even when the library is loaded.
  for (std::size_t i = 1; i < CMapiMailer::kTextCount; ++i) EXPECT_EQ(mailer.Text(i), "");
  EXPECT_EQ(interpose::ProcNames(), c.loaded ? kResolveOrder : std::vector<std::string>{});

  // RTLD_NOLOAD gives a handle only if the library is already in the process, so this check cannot
  // pass by loading the library itself.
  void* fake = dlopen(FAKE_MAPI_DIR "/MAPI32.dll", RTLD_NOW | RTLD_NOLOAD);
  for (const EntrySlot& entry : kEntrySlots) {
    SCOPED_TRACE(entry.name);
    // The member call binds tighter than .*, so this reads the slot chosen by the row from the
    // returned entry points.
    const FARPROC bound = mailer.EntryPoints().*entry.slot;
    if (c.loaded && entry.inFake) {
      ASSERT_NE(fake, nullptr) << "the fake library must be the one that was loaded";
      EXPECT_EQ(reinterpret_cast<void*>(bound), dlsym(fake, entry.name));
    } else {
      EXPECT_EQ(bound, nullptr) << "an entry point the library lacks stays null";
    }
  }
  if (fake != nullptr) dlclose(fake);  // drops only the reference taken here
}

// MapiOtherText shows that section and key match in any letter case, that blanks around "=" are
// dropped, and that "yes" counts as present. A missing key or section acts like 0.
INSTANTIATE_TEST_SUITE_P(
    Configurations, MapiMailerCases,
    testing::Values(
        MailCase{"NoProfileSetting", nullptr, LibraryDir::WithFakeMapi, false},
        MailCase{"MapiZero", "[MAIL]\nMAPI=0\n", LibraryDir::WithFakeMapi, false},
        MailCase{"MapiValueMissing", "[MAIL]\nOtherKey=1\n", LibraryDir::WithFakeMapi, false},
        MailCase{"MailSectionMissing", "[Other]\nMAPI=1\n", LibraryDir::WithFakeMapi, false},
        MailCase{"MapiOne", "[MAIL]\nMAPI=1\n", LibraryDir::WithFakeMapi, true},
        MailCase{"MapiOtherText", "[Mail]\nmapi = yes\n", LibraryDir::WithFakeMapi, true},
        MailCase{"NoLibraryFolder", "[MAIL]\nMAPI=1\n", LibraryDir::Unset, false},
        MailCase{"LibraryMissing", "[MAIL]\nMAPI=1\n", LibraryDir::WithoutMapi, false}),
    [](const testing::TestParamInfo<MailCase>& info) { return std::string(info.param.label); });

TEST(MapiMailer, TheModuleWideObjectHasTheValueZero) {
  EXPECT_EQ(moduleobjects::MapiMailer().Value(), 0);
}

}  // namespace
