// Feeds arbitrary host records to the pet windows (the pet bar, the skill
// tab, the pet AI bar and the head portrait) of the real library inside the
// host stand-in, with five pets listed, one summoned and selected, and
// another player's pet viewed.
//
// Input: a sequence of operations, each one byte (its kind) followed by the
// values it reads (32-bit little-endian integers, 64-bit event values or
// doubles); a value cut short reads as 0. Kinds: the host's raise of UI
// callbacks 13, 15, 16, 17, 18, 19 and 22, the host event (5200, 26), the two
// script functions with 0 to 2 numbers, the AI bar's buttons and the skill
// tab's protocol events. Cell happenings also go straight to each window's
// IItemEvent while the library has no item-event publisher.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <string>
#include <vector>

#include "Exports.h"
#include "HostService.h"
#include "IItemEvent.h"
#include "IPet.h"
#include "IPetPackLogic.h"
#include "ItemServices.h"
#include "LibraryModules.h"
#include "ModuleHost.h"
#include "PetBagMessages.h"
#include "PetProtocolEvents.h"
#include "PetUIEvents.h"
#include "PetWindowDoubles.h"
#include "ScriptApi.h"

namespace {

using bagtest::Body;

// Containers and controls the windows tell apart, picked half of the time.
constexpr std::int32_t kInteresting[] = {0,    1,  2,  10, 11, 45, 46,        47,   51,
                                         52,   53, 54, 55, 82, 83, 1001,      1201, 1202,
                                         1203, 6,  -1, 5,  60, 3,  2000000000};

// Hands out the input bytes as values. The position never passes the size, so a read beyond the
// end yields zero bytes instead of touching foreign memory, and Step needs no length checks of its
// own.
class CReader {
 public:
  CReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool Done() const { return m_at >= m_size; }
  std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  template <class T>
  T Value() {
    // The bytes go through a zeroed array and memcpy, so T needs no alignment within the input. If
    // only 01 02 remain, an Int gets 01 02 00 00, which is 513 on a little-endian machine.
    T value{};
    std::uint8_t bytes[sizeof(T)] = {};
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = Byte();
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
  std::int32_t Int() { return Value<std::int32_t>(); }
  // A container or control: one of the interesting values, or any.
  std::int32_t Place() {
    const std::uint8_t pick = Byte();
    // The table has 25 entries, so a byte of 30 picks entry 5, the value 45. A byte of 128 or more
    // costs four further bytes and can give any 32-bit value.
    if (pick < 128) return kInteresting[pick % (sizeof kInteresting / sizeof kInteresting[0])];
    return Int();
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

PetRecord Pet(std::uint64_t id, int index, int type, std::initializer_list<std::uint32_t> skills) {
  return bagtest::MakeRecord({id, index, type, kPetPresent, "Pet", 20 + index, skills});
}

struct Harness {
  Harness() {
    std::string error;
    // A failed set-up ends the process at once, since every later step works on modules from this
    // library.
    if (!host.LoadLibrary(MENAGERIE2_LIBRARY, &error)) __builtin_trap();
    host.CreateLibraryModules();
    const ModuleFactory createPet = host.Library()->Factory(host::kPetFactory);
    host.Group().RegisterChildClass(host::kPetChildClass, {{host::kPetModuleKey, createPet}});
    // The hook captures this, so the Harness must stay at its address for as long as the host can
    // release modules.
    host.Registry().SetReleaseHook([this](int id) { host.Ui().DropModule(id); });
    host::InstallHostTable(host);
    // Both doubles are registered before Start, so that a module which looks them up while
    // starting can find them. The registry gets plain addresses of members; the Harness keeps the
    // ownership.
    host.Registry().RegisterService(menagerie2::kKeyActivedPet, &actived);
    if (host.Registry().FindModule(menagerie2::kKeySelectedPet) == nullptr) {
      selected.system =
          ServiceFromModule<IPetSystem>(host.Registry().FindModule(menagerie2::kKeyPetSystemLogic));
      host.Registry().RegisterService(menagerie2::kKeySelectedPet, &selected);
    }
    host.Start();
    // The hero, the control, the items and the cooldown are in place before the pet messages
    // arrive. Step fetches the control again by the same name, 'UI.head', so the two must agree.
    Lua("host.hero{petbar_cells = 4} host.control('UI.head', 5, 5, 40, 40, 6) "
        "host.item{container = 52, cell = 0, type = 31000101, kind = 4} "
        "host.item{container = 52, cell = 1, type = 11000101, kind = 4} "
        "host.cooldown(31000102, 100000000)");
    // The own pets have IDs 1 to 5 at indices 0 to 4; the viewed pet has ID 9, so the two sources
    // never share an ID.
    Body list = bagtest::PetListMessage(std::vector<PetRecord>{
        Pet(1, 0, 21100001, {31000101, 0, 32000101}), Pet(2, 1, 21100002, {31000102, 31000201}),
        Pet(3, 2, 21300001, {}), Pet(4, 3, 21100001, {32000102}), Pet(5, 4, 21100002, {})});
    Receive(8, list);
    Body view = bagtest::ViewPetMessage(Pet(9, 3, 21100002, {32000102, 0, 31000101}));
    Receive(15, view);
    bag =
        ServiceFromModule<IPetPackLogic>(host.Registry().FindModule(menagerie2::kKeyPetPackLogic));
    IItemManager* items =
        ServiceFromModule<IItemLogic>(host.Registry().FindModule(kServiceKeyItemLogic))
            ->GetItemManager();
    if (IPetStatus* status = PetStatusOf(items->GetItem(10, 0, 1))) status->SetPetState(2);
    if (IPetStatus* status = PetStatusOf(items->GetItem(10, 0, 2))) status->SetPetState(0);
    // This has to follow message 8, which lists pet 1; before that the bag has no such pet to hand
    // to the double.
    actived.mainPet = bag->GetPet(1, kPetKindOwn);
    actived.autoSkills = {31000101};
    if (IPet* pet = bag->GetPet(2, kPetKindOwn)) pet->SetTimerRunning(true);
    // What the set-up itself recorded is thrown away, so the first input starts with empty
    // records.
    Drain();
  }

  void Lua(const char* chunk) {
    // Loading pushes the compiled chunk and the protected call runs it with no arguments and no
    // results. The chunks are fixed text, so a failure means a broken set-up and not a finding.
    lua_State* L = host.Lua().State();
    if (luaL_loadstring(L, chunk) != 0) __builtin_trap();
    if (!host.Lua().ProtectedCall(0, 0).ok) __builtin_trap();
  }
  // The address and size of the body travel as event parameters, so the caller must keep the body
  // alive and unresized until Dispatch returns.
  void Receive(int message, Body& body) {
    host.Dispatch(2700, static_cast<std::uint32_t>(message), 0,
                  reinterpret_cast<EventParam>(body.data()), static_cast<EventParam>(body.size()));
  }
  // Everything the host keeps for a script, so that runs do not pile up.
  void Drain() {
    // The Take calls are made only to empty their stores; what they return is discarded.
    host.Recorder().DropObservations();
    host.Ui().Display().TakeDraws();
    for (const std::string& path : host.Ui().GameUI().ControlPaths())
      host.Ui().GameUI().Control(path)->TakeMessages();
  }

  bool HasItemPublisher() {
    return host.Registry().FindModule(menagerie2::kKeyPetItemEventPublisher) != nullptr;
  }
  template <class Call>
  void Direct(Call call) {
    if (HasItemPublisher()) return;
    // A window that is not registered, or that does not offer IItemEvent, is passed over, and the
    // others still get the call.
    for (const char* key : {"Menagerie2.PetAIUILogic", menagerie2::kKeyPetBarUILogic,
                            menagerie2::kKeyPetSkillTabUILogic})
      if (IItemEvent* listener = ServiceFromModule<IItemEvent>(host.Registry().FindModule(key)))
        call(listener);
  }

  // A script function with 0 to 2 numbers (any double, NaN and huge ones
  // included).
  void CallScript(const char* name, CReader& in) {
    lua_State* L = host.Lua().State();
    const int top = lua_gettop(L);
    lua_getglobal(L, name);
    const int count = in.Byte() % 3;
    for (int i = 0; i < count; ++i) {
      if (in.Byte() & 1)
        lua_pushnumber(L, in.Value<double>());
      else
        lua_pushnumber(L, in.Int());
    }
    // The function lies below its arguments: with two numbers pushed it is at index -3. A global
    // that is missing or not a function is not called. The protected call keeps a script error
    // from leaving this method, and the settop below removes results, error message or uncalled
    // arguments alike, so the stack does not grow from step to step.
    if (lua_isfunction(L, -1 - count)) lua_pcall(L, count, LUA_MULTRET, 0);
    lua_settop(L, top);
  }

  // Plays one operation and takes at least its kind byte, so the caller's loop always moves on.
  // Kinds that share a body come up more often: cell events take four of the 13 values and cell
  // draws two. A byte of 25 gives 12, the default branch.
  void Step(CReader& in) {
    host::CGameUIService& ui = host.Ui().GameUI();
    switch (in.Byte() % 13) {
      case 0:
      case 1:
      case 2:
      case 3: {
        static constexpr int kTypes[] = {13, 15, 18, 19};
        const int type = kTypes[in.Byte() % 4];
        // Braces evaluate their values from left to right, so the input is read in field order;
        // function arguments would not guarantee that. The remainder keeps the sign, so cells run
        // from -7 to 7. An odd flag byte replaces all four values with newly read ones, whose
        // cells are unbounded.
        ItemCellEvent e{in.Place(), in.Int() % 8, in.Place(), in.Int() % 8};
        if (in.Byte() & 1) e = {in.Place(), in.Int(), in.Place(), in.Int()};
        ui.RaiseItemCell(type, e);
        Direct([&](IItemEvent* l) {
          if (type == 13) l->OnItemClick(&e);
          if (type == 15) l->OnItemActivate(&e);
          if (type == 18) l->OnItemDragBegin(&e);
          if (type == 19) l->OnItemDragEnd(&e);
        });
        break;
      }
      case 4: {
        ItemMoveRecord m{};
        m.sourceContainer = in.Place();
        m.sourceCell = in.Int();
        m.targetContainer = in.Place();
        m.targetCell = in.Int();
        ui.RaiseItemMove(m);
        Direct([&](IItemEvent* l) { l->OnItemMove(&m); });
        break;
      }
      case 5:
      case 6: {
        // The control is read first because the event uses it twice: always as its own control,
        // and on an odd byte also in place of a separately read container.
        const std::int32_t control = in.Place();
        const CellDrawEvent e{in.Int() % 4096,
                              in.Int() % 4096,
                              in.Int(),
                              in.Int(),
                              (in.Byte() & 1) ? control : in.Place(),
                              in.Int() % 12,
                              control,
                              in.Int() % 12};
        ui.RaiseCellDraw(e);
        break;
      }
      case 7: {
        const std::int32_t code = in.Place();
        ui.RaiseControlDraw(code, (in.Byte() & 1) ? ui.Control("UI.head") : nullptr);
        break;
      }
      case 8: {
        const auto p1 = in.Value<std::int64_t>();
        const auto p2 = in.Value<std::int64_t>();
        host.Dispatch(5200, 26, static_cast<EventParam>(p1), static_cast<EventParam>(p2));
        break;
      }
      case 9:
        CallScript("lua_DoLoadPet", in);
        break;
      case 10:
        CallScript("lua_PetSystem_ClickSkillItem", in);
        break;
      case 11: {
        IPetAIUIEvent* buttons =
            ServiceFromModule<IPetAIUIEvent>(host.Registry().FindModule("Menagerie2.PetAIUILogic"));
        if (buttons == nullptr) break;
        // Set before the button is pressed, so the double has its answer ready when the handler
        // asks. It keeps this value until the next step of this kind.
        actived.modeResult = in.Byte() & 1;
        switch (in.Byte() % 6) {
          case 0:
            buttons->OnAttack();
            break;
          case 1:
            buttons->OnStay();
            break;
          case 2:
            buttons->OnFollow();
            break;
          case 3:
            buttons->OnSetAIModeActive();
            break;
          case 4:
            buttons->OnSetAIModeDefensive();
            break;
          default:
            buttons->OnSetAIModePassive();
            break;
        }
        break;
      }
      default: {
        auto* tab = ServiceFromModule<IPetListPetListOptionProtocolHandlerEvent>(
            host.Registry().FindModule(menagerie2::kKeyPetSkillTabUILogic));
        if (tab == nullptr) break;
        // The index runs from -7 to 7, so it can be negative or lie beyond the five listed pets.
        const int index = in.Int() % 8;
        PetRecord record = Pet(1, index, 21100001, {});
        // The whole skill grid is overwritten byte by byte, so its fields can take any bit
        // pattern. Input that ends early leaves the rest zero.
        auto* grid = reinterpret_cast<std::uint8_t*>(&record.data.skillGrid);
        for (std::size_t i = 0; i < sizeof record.data.skillGrid; ++i) grid[i] = in.Byte();
        if (in.Byte() & 1)
          tab->OnPetSkillsChanged(index, record.data.skillGrid);
        else
          tab->OnPetInfoChanged(index, record);
        break;
      }
    }
  }

  // Members are built in this order: the log must exist before the double that is given it, and
  // the host comes after the doubles so that it would be destroyed before them.
  wintest::Log log;
  wintest::CActivedPetDouble actived{log};
  wintest::CSelectedPetStandIn selected;
  host::CModuleHost host;
  IPetPackLogic* bag = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness* harness = new Harness();  // lives for the whole run
  CReader in(data, size);
  // The cap of 64 operations bounds the time one input can take; bytes left after it are ignored.
  // An empty input plays no step and only drains.
  for (int steps = 0; steps < 64 && !in.Done(); ++steps) harness->Step(in);
  harness->Drain();
  harness->log.clear();
  return 0;
}
