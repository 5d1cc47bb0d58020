// Drives the item use on pets through the host stand-in's real dispatch:
// the library of the item-use module with its partners' stand-ins and the
// real pet game logic, started with two pets listed, gets a sequence of
// arbitrary host events, item-cell happenings, dialog answers, script calls
// and server results.
//
// Input: a sequence of operations, each an opcode byte followed by the bytes
// it reads (missing bytes read as zero). Every input plays on a fresh host
// (only the data set and the library, which no host changes, are shared by
// the whole run), so a finding replays from its input alone.
//
// A stop and start costs about as much as the rest of an input together, and
// every further one only runs the same start again: the fuzzer counts how
// often an edge ran, so it would keep and grow inputs made of restarts (13 an
// input, on average, in a corpus grown without a bound) for no new code. Two
// restarts an input reach everything a session leaves to the next one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FuzzHost.h"
#include "LibraryModules.h"
#include "ModuleHost.h"
#include "PetBagMessages.h"
#include "world/HostItems.h"

namespace {

class CReader {
 public:
  CReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool More() const { return m_pos < m_size; }
  std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  std::int32_t Int() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return static_cast<std::int32_t>(value);
  }
  // A small value most of the time, any 32-bit value now and then.
  std::int32_t Value() {
    const std::uint8_t pick = Byte();
    return pick < 200 ? static_cast<std::int32_t>(pick % 64) - 2 : Int();
  }
  std::vector<std::uint8_t> Bytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count, 0);
    for (std::size_t i = 0; i < count && m_pos < m_size; ++i) bytes[i] = m_data[m_pos++];
    return bytes;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

constexpr int kRestartsPerInput = 2;
constexpr int kBagContainer = 1;
constexpr int kWashPotionType = 5030001;

// Containers the module cares about, and a few it does not.
constexpr int kContainers[] = {1, 47, 55, 10, 45, 2, 0, -1};
int Container(CReader& in) { return kContainers[in.Byte() % 8]; }

// Script arguments of every shape.
const char* const kArguments[] = {"nil", "0",   "1",          "2",           "3",    "4",   "5",
                                  "8",   "10",  "-1",         "1.5",         "0/0",  "1/0", "-1/0",
                                  "'x'", "'1'", "4294967297", "-2147483649", "true", "{}"};
std::string Argument(CReader& in) { return kArguments[in.Byte() % 20]; }

const char* const kFunctions[] = {
    "lua_GetPetSkillBookInfo", "lua_GetPetType",
    "lua_GetSkillType",        "lua_IsRepeatSkill",
    "lua_GetSkillDesc",        "lua_PetGetWashPointItemName",
    "lua_UseItemForPet",       "lua_GetPetSelectSkillGrid",
    "lua_ClearLearnBook",      "fixture_SelectGrid",
    "fixture_Summon",          "fixture_CheckPet",
};

class CItemHost {
 public:
  bool Ready() const { return m_ready; }

  CItemHost() {
    std::shared_ptr<const host::CModuleLibrary> library = fuzzhost::SharedLibrary(PETITEM_LIBRARY);
    if (!m_host.World().Loaded() || library == nullptr) {
      fprintf(stderr, "not ready: %s\n", m_host.World().LoadError().c_str());
      return;
    }
    m_host.UseLibrary(std::move(library));
    m_host.CreateLibraryModules();
    const ModuleFactory createPet = m_host.Library()->Factory(host::kPetFactory);
    if (createPet == nullptr) return;
    m_host.Group().RegisterChildClass(host::kPetChildClass, {{host::kPetModuleKey, createPet}});
    m_host.Registry().SetReleaseHook([this](int id) { m_host.Ui().DropModule(id); });
    m_host.Start();
    ListPets();
    m_ready = true;
  }

  void ListPets() {
    bagtest::PetEntry sparky{70000001, 0, 21100002, 1, "Sparky", 12, {31000201, 0, 32000101}};
    bagtest::PetEntry wolfy{70000002, 1, 21100001, 1, "Wolfy", 45, {}};
    bagtest::Body body = bagtest::PetListMessage({sparky, wolfy});
    Receive(8, body);
  }

  void Receive(int message, bagtest::Body& body) {
    m_host.Dispatch(2700, static_cast<std::uint32_t>(message), 0,
                    reinterpret_cast<EventParam>(body.data()),
                    static_cast<EventParam>(body.size()));
  }

  void Lua(const std::string& chunk) {
    lua_State* L = m_host.Lua().State();
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=fuzz") != 0) {
      lua_pop(L, 1);
      return;
    }
    m_host.Lua().ProtectedCall(0, 0);  // script errors are answers too
  }

  void Step(CReader& in) {
    host::CGameUIService& ui = m_host.Ui().GameUI();
    switch (in.Byte() % 14) {
      case 0:
        m_host.Dispatch(3100, 5, in.Value(), in.Value());
        break;
      case 1:
        m_host.Dispatch(3100, 7, in.Value(), in.Value());
        break;
      case 2: {
        std::int32_t place[4] = {Container(in), in.Value(), in.Value(), in.Value()};
        m_host.Dispatch(3300, 5, 0, (in.Byte() & 1) != 0 ? reinterpret_cast<EventParam>(place) : 0);
        break;
      }
      case 3:
        m_host.Dispatch(3900, 2, (in.Byte() & 1) != 0 ? 51001 : in.Value(), in.Value());
        break;
      case 4: {
        ItemMoveRecord move{};
        move.sourceContainer = Container(in);
        move.sourceCell = in.Value();
        move.targetContainer = Container(in);
        move.targetCell = in.Value();
        ui.RaiseItemMove(move);
        break;
      }
      case 5:
        ui.RaiseItemCell(15, ItemCellEvent{Container(in), in.Value(), in.Value(), in.Value()});
        break;
      case 6:
        ui.RaiseCellDraw(
            CellDrawEvent{in.Value(), in.Value(), 32, 32, Container(in), in.Value(), 47, 0});
        break;
      case 7:
        if ((in.Byte() & 1) != 0)
          m_host.Recorder().AnswerOldestDialog((in.Byte() & 1) != 0);
        else
          ui.RaiseDialogAnswer(
              DialogAnswer{0, in.Value(), in.Value(), in.Value(), in.Value(), in.Value()});
        break;
      case 8: {
        const char* function = kFunctions[in.Byte() % 12];
        Lua(std::string(function) + "(" + Argument(in) + ", " + Argument(in) + ")");
        break;
      }
      case 9: {
        // An option result: sub-command, result code and the new record.
        PetOptionResult option{};
        option.subCommand = static_cast<std::uint8_t>(in.Byte() % 21);
        option.result = (in.Byte() & 1) != 0 ? 1 : in.Int();
        const std::vector<std::uint8_t> record = in.Bytes(sizeof(PetRecord));
        std::memcpy(&option.record, record.data(), record.size());
        bagtest::Body body = bagtest::ReplyMessage(kPetRecordOption, option);
        Receive(8, body);
        break;
      }
      case 10: {
        // A bare result code, or a life change.
        if ((in.Byte() & 1) != 0) {
          bagtest::Body body = bagtest::ResultMessage(in.Int());
          Receive(8, body);
        } else {
          bagtest::Body body = in.Bytes(6);
          body[0] = kPetViewKindLife;
          Receive(15, body);
        }
        break;
      }
      case 11:
        m_host.Dispatch(2600, 1301, (in.Byte() & 1) != 0 ? 1004 : in.Value());
        break;
      case 12: {
        // The bag changes under the module: a cell emptied, refilled or the
        // item service refusing to make items.
        const int cell = in.Byte() % 24;
        const std::uint8_t what = in.Byte() % 4;
        host::world::CItemService& items = m_host.World().Items();
        if (what == 0) {
          if (host::world::CItemContainer* bag = items.Container(kBagContainer, 0))
            bag->RemoveItem(cell);
        } else if (what == 1) {
          host::world::ItemPlacement potion;
          potion.container = kBagContainer;
          potion.cell = cell;
          potion.typeId = kWashPotionType;
          std::string ignored;
          items.Place(potion, &ignored);
        } else {
          items.SetCreating(what == 3);
        }
        break;
      }
      case 13:
        // Stop and start again; the pets are listed anew.
        if (m_restarts == kRestartsPerInput) break;
        ++m_restarts;
        m_host.Stop();
        m_host.Start();
        ListPets();
        break;
    }
  }

 private:
  fuzzhost::CInputHost m_host;
  bool m_ready = false;
  int m_restarts = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CItemHost host;
  if (!host.Ready()) __builtin_trap();
  CReader in(data, size);
  for (int steps = 0; in.More() && steps < 64; ++steps) host.Step(in);
  return 0;
}
