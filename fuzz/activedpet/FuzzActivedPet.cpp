// Drives the summoned pet of the real module library, loaded by the host
// stand-in, from the input: first a message 24 body, then a stream of steps
// (frames, frame rates, positions of the hero, the pet and the enemies,
// states, selections, the hero's combat target and the player's commands).
//
// Input: byte 0 is the length n of the message 24 body that follows (0 to
// 255, zero-padded to the message's size by the host's rules, so the count
// and the position read whatever the input gave); then steps of five bytes:
// an opcode and a 32-bit little-endian value. Every input plays on a fresh
// host.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ActorServices.h"
#include "FuzzHost.h"
#include "IActivedPet.h"
#include "IPet.h"
#include "IPetPackLogic.h"
#include "ItemServices.h"
#include "ModuleHost.h"
#include "PetBagMessages.h"
#include "Platform.h"

namespace {

constexpr int kWolfCub = 21100001;
constexpr int kFireSprite = 21100002;
constexpr int kHeroId = 1001;
constexpr int kEnemies[] = {2001, 2002, 2003, 2004};
constexpr int kPetActorIds[] = {5001, 5002, -1, 0};
// The summoned pet's shortest AI step, where the library's countdown starts,
// and a frame rate from which on the step is that short.
constexpr int kShortestStepMs = 150;
constexpr int kShortestStepRate = 60;
constexpr int kSkills[] = {0, 31000101, 31000102, 32000101, 32000102, 34100000, 37100201, -5};

class CFuzzHost {
 public:
  // Two pets listed, both pet items summoned, the hero at home and 30
  // frames a second.
  CFuzzHost() {
    fuzzhost::StartQuietly(m_host, MENAGERIE2_LIBRARY);
    ListPets();
    m_pet = ServiceFromModule<IActivedPet>(m_host.Registry().FindModule("Menagerie2.ActivedPet"));
    if (m_pet == nullptr) fuzzhost::Broken();
    for (int cell = 0; cell < 2; ++cell)
      if (IPetStatus* status = PetStatusOf(Items()->GetItem(10, cell)))
        status->SetPetState(kPetStateSummoned);
    if (IActor* hero = Actors()->GetHero()) hero->SetPosition(1000, 1000);
    m_host.World().Device().SetFrameRate(30);
  }

  // The library counts down to the summoned pet's next AI step for the whole
  // process. Once the session has ended (no pet left to step), one frame as
  // long as the shortest step, at a rate whose step is the shortest, puts
  // the countdown back where the library starts it: the next input finds
  // it as the first one did.
  ~CFuzzHost() {
    m_host.EndSession();
    m_host.World().Device().SetFrameRate(kShortestStepRate);
    m_host.Frame(kShortestStepMs);
  }
  CFuzzHost(const CFuzzHost&) = delete;
  CFuzzHost& operator=(const CFuzzHost&) = delete;

  void ListPets() {
    bagtest::Body list =
        bagtest::PetListMessage({{70000001, 0, kWolfCub, 1, "Wolfy", 12, {31000101, 0, 32000101}},
                                 {70000002, 1, kFireSprite, 1, "Ember", 45, {32000102}}});
    Receive(8, list);
  }

  void Receive(int message, bagtest::Body& body) {
    m_host.Dispatch(2700, static_cast<std::uint32_t>(message), 0,
                    reinterpret_cast<EventParam>(body.data()),
                    static_cast<EventParam>(body.size()));
  }

  void Step(std::uint8_t op, std::int32_t value) {
    const auto small = static_cast<std::uint32_t>(value);
    switch (op % 25) {
      case 0:
        m_host.Frame(static_cast<int>(small % 20000));
        break;
      case 1:
        m_host.World().Device().SetFrameRate(value);
        break;
      case 2:
        MoveActor(Actors()->GetHero(), value);
        break;
      case 3:
        MoveActor(PetActor(), value);
        break;
      case 4:
        MoveActor(Actors()->FindActor(kEnemies[small % 4]), value >> 2);
        break;
      case 5:
        PetState(small, true);
        break;
      case 6:
        PetState(small, false);
        break;
      case 7:
        Actors()->SetSelectedTargetID(SomeActorId(small));
        break;
      case 8:
        m_host.Dispatch(2600, 1805, SomeActorId(small));
        break;
      case 9:
        m_pet->CommandAttack();
        break;
      case 10:
        m_pet->CommandStay();
        break;
      case 11:
        m_pet->CommandFollow();
        break;
      case 12:
        m_pet->CommandUseSkill(kSkills[small % 8]);
        break;
      case 13:
        m_pet->SetAIMode(value % 4);
        break;
      case 14:
        m_pet->ToggleAutoSkill(kSkills[small % 8]);
        break;
      case 15:
        m_pet->SetSkillSetting(kSkills[small % 8], value);
        break;
      case 16:
        m_pet->CastPetSkillNoTarget();
        break;
      case 17:
        m_pet->CastSkill(kSkills[small % 8], Actors()->FindActor(SomeActorId(small >> 3)));
        break;
      case 18:
        m_pet->PlaceAt(value, value >> 7);
        break;
      case 19:
        m_pet->CheckTeleportToOwner();
        break;
      case 20:
        m_pet->ResetAI();
        break;
      case 21:
        HeroCast(small);
        break;
      case 22:
        Summon(small);
        break;
      default:
        m_pet->StopAction();
        m_pet->HidePetActor();
        m_pet->ShowPetActor();
        break;
    }
  }

  // Empties the host's lists of what the modules did.
  void Drain() { m_host.Recorder().DropObservations(); }

 private:
  IActorMgr* Actors() {
    return ServiceFromModule<IActorMgr>(m_host.Registry().FindModule(kServiceKeyActorMgr));
  }
  IItemLogic* Items() {
    return ServiceFromModule<IItemLogic>(m_host.Registry().FindModule(kServiceKeyItemLogic));
  }
  IActor* PetActor() {
    IPet* pet = m_pet->GetMainPet();
    return pet != nullptr ? pet->GetActor() : nullptr;
  }

  static void MoveActor(IActor* actor, std::int32_t value) {
    if (actor == nullptr) return;
    const HostPoint at = actor->GetPosition();
    // Small steps mostly, and now and then a jump anywhere; a step stops
    // at the edge of what a coordinate holds.
    if ((value & 0x3) == 0)
      actor->SetPosition(value, ~value);
    else
      actor->SetPosition(Step(at.x, static_cast<std::int8_t>(value >> 8)),
                         Step(at.y, static_cast<std::int8_t>(value >> 16)));
  }

  static int Step(int from, std::int8_t steps) {
    const std::int64_t to = std::int64_t{from} + std::int64_t{steps} * 8;
    return static_cast<int>(std::clamp<std::int64_t>(to, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
  }

  void PetState(std::uint32_t value, bool enter) {
    static constexpr int kStates[] = {1, 12, 13, 18, 19, 24, 26, 29, 33, 34};
    host::world::CActor* actor = m_host.World().Actors().Known(PetActor());
    if (actor == nullptr) return;
    const int state = kStates[value % 10];
    if (enter) {
      const int values[4] = {static_cast<int>(value >> 8) % 8, SomeActorId(value >> 12), 60, 0};
      actor->States().Enter(state, values, "host");
    } else if ((value & 0x100) != 0) {
      actor->States().SetBlocked(state, (value & 0x200) != 0);
    } else {
      actor->States().Leave(state);
    }
  }

  void HeroCast(std::uint32_t value) {
    host::world::CActorMgr& actors = m_host.World().Actors();
    host::world::CActor* target = actors.Find(SomeActorId(value >> 3));
    actors.Cast(actors.Hero(), kSkills[value % 8] == 0 ? 11000101 : kSkills[value % 8], target,
                static_cast<int>(value >> 20) % 3, static_cast<int>(value >> 8) % 2000);
  }

  void Summon(std::uint32_t value) {
    bagtest::Body body =
        bagtest::EnterWorldMessage(static_cast<int>(value % 7) - 1,
                                   static_cast<std::uint32_t>(kPetActorIds[(value >> 4) % 4]));
    Receive(24, body);
  }

  static int SomeActorId(std::uint32_t value) {
    static constexpr int kIds[] = {0, kHeroId, 2001, 2002, 2003, 2004, 3001, 3002, 5001, 5002, -7};
    return kIds[value % 11];
  }

  fuzzhost::CInputHost m_host;
  IActivedPet* m_pet = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  CFuzzHost fuzz;  // this input's own
  const std::size_t bodyLength = std::min<std::size_t>(data[0], size - 1);
  bagtest::Body body(data + 1, data + 1 + bodyLength);
  body.resize(sizeof(PetEnterWorldMsg), 0);
  fuzz.Receive(24, body);
  for (std::size_t at = 1 + bodyLength; at + 5 <= size; at += 5) {
    std::int32_t value;
    std::memcpy(&value, data + at + 1, sizeof value);
    fuzz.Step(data[at], value);
  }
  fuzz.Drain();
  return 0;
}
