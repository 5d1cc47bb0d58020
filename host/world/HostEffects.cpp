/*
 * Makes effects, tracks their plays and journals what is done with them. Make builds an effect in
 * block storage where its address stays fixed, and callers hold that address; Play turns it back
 * into the manager's own object through Own and opens a play under a new id, which Move and Stop
 * then use. Whether a play has ended is worked out from the tick count when asked, so no timer or
 * update call is needed.
 */
#include "HostEffects.h"

#include <iterator>

#include "Platform.h"

namespace host::world {

bool CEffect::IsFinished() { return m_manager->Finished(*this); }

CEffectMgr::CEffectMgr(CWorldJournal& journal, const DataSet& data)
    : m_journal(journal), m_anyName(data.anyEffectName), m_defaultMs(data.defaultEffectMs) {
  for (const auto& [name, def] : data.effects) m_known[name] = def.durationMs;
}

CEffect* CEffectMgr::Make(const char* name, int loop) {
  if (name == nullptr || *name == '\0') return nullptr;
  const auto known = m_known.find(name);
  if (known == m_known.end() && !m_anyName) return nullptr;
  const int duration = known != m_known.end() ? known->second : m_defaultMs;
  // The effect stores only a pointer to this string. Map keys and set elements keep their address
  // while others are inserted, so it stays valid.
  const std::string& shared = known != m_known.end() ? known->first : *m_otherNames.insert(name).first;
  // A full block is not grown, since reallocating would move its effects and break the callers'
  // pointers; a new one is reserved in full instead. The outer vector may grow, as moving a block
  // keeps its buffer.
  if (m_blocks.empty() || m_blocks.back().size() == kBlockSize) {
    m_blocks.emplace_back().reserve(kBlockSize);
    m_blockAt[static_cast<const IEffect*>(m_blocks.back().data())] = m_blocks.size() - 1;
  }
  const int id = static_cast<int>(++m_effectCount);
  return &m_blocks.back().emplace_back(*this, id, shared, loop, duration);
}

IEffect* CEffectMgr::CreateEffect(const char* name, int, int loop, float, int, int) {
  CEffect* effect = Make(name, loop);
  if (effect != nullptr) m_journal.Line(effect->Name(), "effect create", effect->Id(), loop);
  return effect;
}

IEffect* CEffectMgr::CreateEntityEffect(const char* name, const HostPoint* point, int, int,
                                        ArgbColor) {
  CEffect* effect = Make(name, 0);
  if (effect == nullptr) return nullptr;
  const HostPoint at = point != nullptr ? *point : HostPoint{0, 0};
  m_journal.Line(effect->Name(), "effect create-entity", effect->Id(), at.x, at.y);
  return effect;
}

CEffect* CEffectMgr::Own(const IEffect* effect) const {
  // Found by address alone: a pointer that is not the manager's is never
  // looked through.
  if (effect == nullptr) return nullptr;
  // Picks the last block that starts at or before the address: with blocks at 1000 and 9000, 5000
  // leads to the one at 1000, while 500 has no candidate.
  const auto after = m_blockAt.upper_bound(effect);
  if (after == m_blockAt.begin()) return nullptr;
  const Block& block = m_blocks[std::prev(after)->second];
  for (const CEffect& own : block)
    if (static_cast<const IEffect*>(&own) == effect) return const_cast<CEffect*>(&own);
  return nullptr;
}

const std::string* CEffectMgr::NameOf(const IEffect* effect) const {
  const CEffect* own = Own(effect);
  return own != nullptr ? &own->Name() : nullptr;
}

int CEffectMgr::Play(IEffect* effect, int x, int y, int flag) {
  CEffect* own = Own(effect);
  if (own == nullptr) return -1;
  ForgetEndedPlays();
  own->MarkPlayed();
  const int playId = m_nextPlay++;
  m_plays[playId] = PlayRecord{own, GetTickCount()};
  m_journal.Line(own->Name(), "effect play", playId, own->Id(), x, y, flag);
  return playId;
}

void CEffectMgr::Move(int playId, int x, int y) {
  const auto play = m_plays.find(playId);
  if (play == m_plays.end() || Ended(play->second)) return;
  m_journal.Line({}, "effect move", playId, x, y);
}

void CEffectMgr::Stop(int playId) {
  const auto play = m_plays.find(playId);
  if (play == m_plays.end() || Ended(play->second)) return;
  m_plays.erase(play);
  m_journal.Line({}, "effect stop", playId);
}

bool CEffectMgr::Ended(const PlayRecord& play) const {
  if (play.effect->Repeats()) return false;
  // Unsigned subtraction survives the wrap of the tick count: a start of 0xFFFFFFF0 and a present
  // of 0x10 give 32 ms.
  return GetTickCount() - play.start >= static_cast<std::uint32_t>(play.effect->DurationMs());
}

void CEffectMgr::ForgetEndedPlays() {
  for (auto play = m_plays.begin(); play != m_plays.end();)
    play = Ended(play->second) ? m_plays.erase(play) : std::next(play);
}

bool CEffectMgr::Finished(const CEffect& effect) const {
  if (!effect.Played()) return false;
  // Ended plays may still be held until the next Play, so being in the map does not yet mean
  // running.
  for (const auto& entry : m_plays)
    if (entry.second.effect == &effect && !Ended(entry.second)) return false;
  return true;
}

std::vector<int> CEffectMgr::RunningPlays() const {
  std::vector<int> running;
  for (const auto& entry : m_plays)
    if (!Ended(entry.second)) running.push_back(entry.first);
  return running;
}

}  // namespace host::world
