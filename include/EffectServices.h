// The host's visual effects.
//
// Rules (besides those of HostService.h):
//  - The effect manager is found under kServiceKeyEffectMgr; its IModule is
//    its second base (ServiceFromModule).
//  - Effects belong to the effect manager: a caller never frees one, and an
//    effect stays valid as long as the manager. Playing an effect gives a
//    play id (greater than 0); Move and Stop on an unknown or stopped play id
//    do nothing.
//  - A null or unknown effect name makes no effect (null); playing a null
//    effect gives -1.
#pragma once

#include <cstdint>

#include "HostService.h"

inline constexpr char kServiceKeyEffectMgr[] = "EffectMgr";

class IEffect {
 public:
  // True once a played effect has ended (never for a repeating one).
  virtual bool IsFinished() = 0;

 protected:
  ~IEffect() = default;
};

class IEffectMgr {
 public:
  // loop 1 repeats the effect; the library also passes 2 and -1. The library
  // passes 0, 0.0, 0 and 100 for the other values.
  virtual IEffect* CreateEffect(const char* name, int reserved1, int loop, float delay,
                                int reserved2, int scale) = 0;
  // An effect meant to be attached to an entity (IEntityMgr), placed at
  // *point (null counts as {0, 0}).
  virtual IEffect* CreateEntityEffect(const char* name, const HostPoint* point, int scale,
                                      int reserved, ArgbColor color) = 0;
  // Plays the effect at (x, y); the play id, or -1.
  virtual int Play(IEffect* effect, int x, int y, int flag) = 0;
  virtual void Move(int playId, int x, int y) = 0;
  virtual void Stop(int playId) = 0;

 protected:
  ~IEffectMgr() = default;
};
