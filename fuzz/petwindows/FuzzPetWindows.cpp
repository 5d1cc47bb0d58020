// Drives the real module library inside the host stand-in with what the pet
// windows receive from outside: the server's pet states for any bag index,
// UI commands (2600, 1301) with any code, number and text (or none), the
// temporary recall (2600, 1207), and calls of the pet windows' script
// functions with any number and kind of arguments.
//
// Input: a sequence of steps; each step's first byte picks the step, the
// bytes after it are its values (missing bytes read as 0). Every input plays
// on a fresh host that lists three pets; a step may list, remove or view
// pets again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <lua.hpp>
#include <string>
#include <vector>

#include "FuzzHost.h"
#include "HostService.h"
#include "IPetPackLogic.h"
#include "ModuleHost.h"
#include "PetProtocolMessages.h"
#include "PetRecords.h"

namespace {

using fuzzhost::Body;
using fuzzhost::Broken;
using fuzzhost::Reply;

// The functions a script may call.
const char* const kFunctions[] = {
    "lua_GetSelectedPetInfo",          "lua_GetSelectedPetExAddPoint",
    "lua_GetPetMessageBoxInfo",        "lua_GetCheckPetInfo",
    "lua_GetUpdateCheckPetInfo",       "lua_SetCheckPetIDAndName",
    "lua_PetStateGetSelectedPetIndex", "lua_PetStateRotateModel",
    "lua_PetStateGetAptitudeText",     "lua_PetStateGetOtherAptitudeText",
};
constexpr std::size_t kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

// UI command codes worth hitting more often than chance would.
constexpr std::int64_t kCodes[] = {1000, 1001, 1002, 1004, 1006, 1021, 1022, 1023, 1024, 1025,
                                   1026, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109};

constexpr int kPetTypes[] = {21100001, 21100002, 21300001, 0, -5};

class CReader {
 public:
  CReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool Done() const { return m_pos >= m_size; }
  std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  std::uint64_t Bits64() {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= std::uint64_t{Byte()} << (8 * i);
    return value;
  }
  double Real() {
    const std::uint64_t bits = Bits64();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::string Text() {
    const std::size_t length = Byte() % 40;
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(Byte());
    return text;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

PetRecord Record(CReader& in) {
  PetRecord record{};
  record.petId = 70000000u + in.Byte();
  record.bagIndex = static_cast<std::int8_t>(static_cast<int>(in.Byte() % 8) - 1);
  record.typeId = kPetTypes[in.Byte() % 5];
  record.presence = static_cast<std::int8_t>(in.Byte() % 3);
  std::strcpy(record.data.name, "Fuzz");
  record.data.level = static_cast<std::int16_t>(in.Byte());
  record.data.experience = static_cast<std::int32_t>(in.Bits64());
  record.data.fruitUses = in.Byte();
  record.data.strengthenCount = in.Byte();
  return record;
}

class CHarness {
 public:
  CHarness() {
    fuzzhost::StartQuietly(m_host, MENAGERIE2_LIBRARY);
    ListStartPets();
  }

  void Step(CReader& in) {
    switch (in.Byte() % 8) {
      case 0:
      case 1:
        State(static_cast<std::int8_t>(in.Byte()), in.Byte());
        break;
      case 2:
      case 3:
        Command(in);
        break;
      case 4:
      case 5:
        Call(in);
        break;
      case 6:
        m_host.Dispatch(2600, 1207, static_cast<EventParam>(in.Byte() % 3));
        break;
      default:
        Pets(in);
        break;
    }
    m_host.Recorder().DropObservations();
    m_host.Ui().Script().TakeFields();
    m_host.Ui().Display().TakeDraws();
  }

 private:
  void ListStartPets() {
    PetListBody list{};
    list.count = 3;
    for (int i = 0; i < 3; ++i) {
      PetRecord& record = list.entries[i];
      record.petId = 70000001u + static_cast<unsigned>(i);
      record.bagIndex = static_cast<std::int8_t>(i);
      record.typeId = kPetTypes[i];
      record.presence = kPetPresent;
      record.data.level = static_cast<std::int16_t>(10 + 30 * i);
    }
    DispatchList(list);
    // A harness whose pets never reach the bag would fuzz nothing of the
    // windows' pet roads.
    auto* bag =
        ServiceFromModule<IPetPackLogic>(m_host.Registry().FindModule("Menagerie2.PetPackLogic"));
    if (bag == nullptr || bag->GetPet(2, kPetKindOwn) == nullptr) Broken();
  }

  void DispatchList(const PetListBody& list) {
    Dispatch(8, Reply(kPetRecordList, reinterpret_cast<const std::uint8_t*>(&list), sizeof list));
  }

  void Dispatch(int message, Body body) {
    m_host.Dispatch(2700, static_cast<std::uint32_t>(message), 0,
                    reinterpret_cast<EventParam>(body.data()),
                    static_cast<EventParam>(body.size()));
  }

  void State(std::int8_t index, std::uint8_t state) {
    std::uint8_t payload[6] = {6};
    const std::int32_t bagIndex = index;
    std::memcpy(payload + 1, &bagIndex, sizeof bagIndex);
    payload[5] = state;
    Dispatch(8, Reply(kPetRecordListOption, payload, sizeof payload));
  }

  void Command(CReader& in) {
    const std::uint8_t pick = in.Byte();
    const std::int64_t code =
        pick < 200 ? kCodes[pick % 20] : static_cast<std::int64_t>(in.Bits64());
    const auto n = static_cast<EventParam>(in.Bits64());
    std::string text = in.Text();
    const bool noText = (pick & 1) != 0;
    m_host.Dispatch(2600, 1301, static_cast<EventParam>(code), n,
                    noText ? 0 : reinterpret_cast<EventParam>(text.c_str()));
  }

  void Pets(CReader& in) {
    const std::uint8_t kind = in.Byte() % 3;
    const PetRecord record = Record(in);
    if (kind == 2) {
      Body body(kPetViewMsgSize, 0);
      body[0] = kPetViewKindRecord;
      std::memcpy(body.data() + kPetViewRecordOffset, &record, sizeof record);
      Dispatch(15, body);
      return;
    }
    PetListBody list{};
    list.count = 1;
    list.entries[0] = record;
    DispatchList(list);
    if (kind == 1) Dispatch(24, EnterWorld(record.bagIndex, 5001 + in.Byte()));
  }

  static Body EnterWorld(int index, std::uint32_t actor) {
    Body body(sizeof(PetEnterWorldMsg), 0);
    std::memcpy(body.data(), &actor, sizeof actor);
    body[4] = static_cast<std::uint8_t>(index);
    return body;
  }

  // One of the functions with up to four arguments of any kind.
  void Call(CReader& in) {
    lua_State* L = m_host.Lua().State();
    const int top = lua_gettop(L);
    lua_getglobal(L, kFunctions[in.Byte() % kFunctionCount]); /* function */
    if (!lua_isfunction(L, -1)) {
      lua_settop(L, top);
      return;
    }
    const int args = in.Byte() % 5;
    for (int i = 0; i < args; ++i) {
      switch (in.Byte() % 7) {
        case 0:
          lua_pushnil(L);
          break;
        case 1:
          lua_pushnumber(L, in.Real());
          break;
        case 2:
          lua_pushnumber(L, static_cast<std::int8_t>(in.Byte()));
          break;
        case 3: {
          const std::string text = in.Text();
          lua_pushlstring(L, text.data(), text.size());
          break;
        }
        case 4:
          lua_pushboolean(L, in.Byte() & 1);
          break;
        case 5:
          lua_createtable(L, 0, 0);
          break;
        default:
          lua_pushnumber(L, 3002);  // the other player's pet in the world
          break;
      }
    } /* function args */
    if (!m_host.Lua().ProtectedCall(args, LUA_MULTRET).ok) Broken();
    lua_settop(L, top);
  }

  fuzzhost::CInputHost m_host;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CHarness harness;  // this input's own
  CReader in(data, size);
  for (int steps = 0; !in.Done() && steps < 64; ++steps) harness.Step(in);
  return 0;
}
