/*
 * Records what modules ask of the pet skills and the network sender, turns cast events into actor
 * casts, and answers time and identity queries. Skill settings and refused sends go to the
 * journal, accepted sends to the recorder.
 */
#include "HostServices.h"

#include <string_view>

#include "Platform.h"

namespace host::world {

int CPetAutoSkillSet::SetAutoSkill(int skillId, int on) {
  if (skillId <= 0) return 0;
  // Switching a skill off keeps its entry with 0 instead of erasing it.
  m_auto[skillId] = on != 0 ? 1 : 0;
  m_journal.Line({}, "skill auto", skillId, on != 0 ? 1 : 0);
  return 1;
}

int CPetAutoSkillSet::SetBasicSkill(int skillId, int flag) {
  if (skillId <= 0) return 0;
  m_basic = skillId;
  m_journal.Line({}, "skill basic", skillId, flag);
  return 1;
}

void CSkillEngine::OnFired(const FiredEvent& event) {
  if (event.category != kCastCategory || event.code != kCastCode) return;
  // p2 is an actor pointer a module took from the actor manager; anything
  // else counts as no target.
  const auto* target = reinterpret_cast<const IActor*>(event.params[1]);
  m_actors.Cast(nullptr, static_cast<int>(event.params[0]), m_actors.Known(target), 0, 0);
}

int CDevice::GetTimeMs() { return static_cast<int>(GetTickCount()); }

int CNetSender::SendMessage(int, int messageId, const void* body, int, int, int) {
  if (body == nullptr || m_refusing) {
    std::string_view bytes;
    if (body != nullptr)
      bytes = std::string_view(static_cast<const char*>(body), kNetRequestBodySize);
    // Cutting through the first space turns "send 7 0A" into "7 0A", which the journal files under
    // "refuse".
    const std::string line = FormatSendLine(messageId, bytes);  // "send MSG HEX"
    m_journal.Line({}, "refuse", line.substr(line.find(' ') + 1));
    return kRefused;
  }
  // The body must hold at least kNetRequestBodySize bytes, since no length comes from the caller.
  m_recorder.RecordSend(messageId, body, kNetRequestBodySize);
  return 0;
}

void CIdentityService::GetIdentity(int* identityA, int* identityB) {
  if (identityA != nullptr) *identityA = m_a;
  if (identityB != nullptr) *identityB = m_b;
}

}  // namespace host::world
