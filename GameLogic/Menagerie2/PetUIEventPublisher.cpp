/*
 * Translates the host's UI command events into typed calls on listeners. The message map routes
 * each command event to OnUIScriptEvent, which reads the command code from p1 and publishes one
 * matching call to one of five listener lists, with p2 or p3 as its argument where the command
 * takes one. AddListener and RemoveListener maintain those lists. The close event sets a flag that
 * ends the translation, while start and stop change nothing.
 */
#include "PetUIEventPublisher.h"

#include <limits>

#include "Exports.h"
#include "SystemEvents.h"

namespace {

// The UI command codes that are translated; every other code is ignored.
enum UICommand : int {
  kCmdConfirmUnload = 1000,
  kCmdOpenLearnSkill = 1001,
  kCmdConfirmLearn = 1002,
  kCmdConfirmUseItem = 1004,
  kCmdCheckPoints = 1006,
  kCmdAttack = 1021,
  kCmdStay = 1022,
  kCmdFollow = 1023,
  kCmdAIModeActive = 1024,
  kCmdAIModeDefensive = 1025,
  kCmdAIModePassive = 1026,
  kCmdRenamePet = 1101,
  kCmdAddPoints1 = 1102,
  kCmdAddPoints2 = 1103,
  kCmdAddPoints3 = 1104,
  kCmdAddPoints4 = 1105,
  kCmdConfirmPoints = 1106,
  kCmdBeginAllocation = 1107,
  kCmdSummonPet = 1108,
  kCmdRecallPet = 1109,
};

// Event values are pointer-sized; the action code and the number are 32-bit
// values, and one that does not fit is no value at all.
bool FitsInt32(EventParam value) {
  // Both limits are included: 2147483647 passes, 2147483648 does not.
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

BEGIN_MESSAGE_MAP(CPetUIEventPublisher)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
ON_EVENT(kCategorySystem, kCodeStop, OnStop)
ON_EVENT(kCategoryGame, kCodeUICommand, OnUIScriptEvent)
ON_EVENT(kCategoryClose, kCodeClose, OnClose)
END_MESSAGE_MAP(CPetUIEventPublisher)

MENAGERIE2_FACTORY(CreatePetUIEventPublisher) {
  return CreateModuleObject<CPetUIEventPublisher>(kernel, owner, name);
}

// The object deletes itself, so it must have been made with new, and nothing may touch it after
// this call.
void CPetUIEventPublisher::Destroy() { delete this; }

// One listener is offered to all five lists with the same parameter, so a single call covers an
// object that implements several of the event interfaces. A new list needs a line here and in
// RemoveListener.
void CPetUIEventPublisher::AddListener(IEvent* listener, EventParam parameter) {
  AddIfImplemented(m_stateTabListeners, listener, parameter);
  AddIfImplemented(m_unloadListeners, listener, parameter);
  AddIfImplemented(m_aiListeners, listener, parameter);
  AddIfImplemented(m_learnSkillListeners, listener, parameter);
  AddIfImplemented(m_useItemListeners, listener, parameter);
}

void CPetUIEventPublisher::RemoveListener(IEvent* listener) {
  RemoveIfImplemented(m_stateTabListeners, listener);
  RemoveIfImplemented(m_unloadListeners, listener);
  RemoveIfImplemented(m_aiListeners, listener);
  RemoveIfImplemented(m_learnSkillListeners, listener);
  RemoveIfImplemented(m_useItemListeners, listener);
}

int CPetUIEventPublisher::OnStart(CKernelEvent*) { return 0; }

// The lists stay as they are at stop; a listener that goes away has to be taken out through
// RemoveListener.
int CPetUIEventPublisher::OnStop(CKernelEvent*) { return 0; }

int CPetUIEventPublisher::OnClose(CKernelEvent*) {
  // Neither OnStart nor OnStop clears this flag, so a later start event does not resume the
  // translation.
  m_bClosed = true;
  return 0;
}

int CPetUIEventPublisher::OnUIScriptEvent(CKernelEvent* event) {
  // The range test must precede the cast: a p1 of 4294968296 (2^32 + 1000) would narrow to 1000
  // and pass for kCmdConfirmUnload.
  if (m_bClosed || event == nullptr || !FitsInt32(event->p1)) return 0;
  const auto code = static_cast<int>(event->p1);
  // Only noted here, because just the four add-points commands use p2; an oversized p2 must not
  // block the others.
  const bool numberFits = FitsInt32(event->p2);
  const auto number = static_cast<int>(event->p2);
  // Used by kCmdRenamePet alone and handed on unread, so its listeners must expect null.
  const auto* text = reinterpret_cast<const char*>(event->p3);

  auto& ai = m_aiListeners;
  auto& state = m_stateTabListeners;
  switch (code) {
    case kCmdConfirmUnload:
      m_unloadListeners.Publish(&IPetUnloadUIEvent::OnConfirmUnload);
      break;
    case kCmdOpenLearnSkill:
      m_learnSkillListeners.Publish(&IPetLearnSkillUIEvent::OnOpenLearnSkill);
      break;
    case kCmdConfirmLearn:
      m_learnSkillListeners.Publish(&IPetLearnSkillUIEvent::OnConfirmLearn);
      break;
    case kCmdConfirmUseItem:
      m_useItemListeners.Publish(&IPetUseItemUIEvent::OnConfirmUseItem);
      break;
    case kCmdCheckPoints:
      state.Publish(&IPetStateTabUIEvent::OnCheckPoints);
      break;
    case kCmdAttack:
      ai.Publish(&IPetAIUIEvent::OnAttack);
      break;
    case kCmdStay:
      ai.Publish(&IPetAIUIEvent::OnStay);
      break;
    case kCmdFollow:
      ai.Publish(&IPetAIUIEvent::OnFollow);
      break;
    case kCmdAIModeActive:
      ai.Publish(&IPetAIUIEvent::OnSetAIModeActive);
      break;
    case kCmdAIModeDefensive:
      ai.Publish(&IPetAIUIEvent::OnSetAIModeDefensive);
      break;
    case kCmdAIModePassive:
      ai.Publish(&IPetAIUIEvent::OnSetAIModePassive);
      break;
    case kCmdRenamePet:
      state.Publish(&IPetStateTabUIEvent::OnRenamePet, text);
      break;
    case kCmdAddPoints1:
      // Only the 32-bit fit is checked: 5 arrives as OnAddPoints1(5), and zero or negative numbers
      // are passed on too.
      if (numberFits) state.Publish(&IPetStateTabUIEvent::OnAddPoints1, number);
      break;
    case kCmdAddPoints2:
      if (numberFits) state.Publish(&IPetStateTabUIEvent::OnAddPoints2, number);
      break;
    case kCmdAddPoints3:
      if (numberFits) state.Publish(&IPetStateTabUIEvent::OnAddPoints3, number);
      break;
    case kCmdAddPoints4:
      if (numberFits) state.Publish(&IPetStateTabUIEvent::OnAddPoints4, number);
      break;
    case kCmdConfirmPoints:
      state.Publish(&IPetStateTabUIEvent::OnConfirmPoints);
      break;
    case kCmdBeginAllocation:
      state.Publish(&IPetStateTabUIEvent::OnBeginAllocation);
      break;
    case kCmdSummonPet:
      state.Publish(&IPetStateTabUIEvent::OnSummonPet);
      break;
    case kCmdRecallPet:
      state.Publish(&IPetStateTabUIEvent::OnRecallPet);
      break;
    default:
      break;
  }
  // The result is 0 whether or not a command was translated, so the caller cannot tell the two
  // apart.
  return 0;
}
