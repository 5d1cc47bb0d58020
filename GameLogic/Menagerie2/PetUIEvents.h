// The typed events that the UI-event publisher turns the pet windows' UI
// commands (host event (2600, 1301)) into, and the publisher's module
// interface.
//
// Rules:
//  - Found under "Menagerie2.PetUIEventPublisher"; its IEventPublisher is a
//    further base of the same object. A listener goes into the list of every
//    one of the five interfaces it implements.
//  - A command's text is the host's pointer as received, valid only during
//    the call, and may be null.
//  - Operations come in their virtual-table slot order.
#pragma once

#include "Module.h"
#include "TypedEvent.h"

// The pet AI bar's commands (codes 1021 to 1026).
class IPetAIUIEvent : public IEvent {
 public:
  virtual void OnAttack() = 0;
  virtual void OnStay() = 0;
  virtual void OnFollow() = 0;
  virtual void OnSetAIModeActive() = 0;
  virtual void OnSetAIModeDefensive() = 0;
  virtual void OnSetAIModePassive() = 0;

 protected:
  ~IPetAIUIEvent() override = default;
};

// Confirming an item use on a pet (code 1004).
class IPetUseItemUIEvent : public IEvent {
 public:
  virtual void OnConfirmUseItem() = 0;

 protected:
  ~IPetUseItemUIEvent() override = default;
};

// The learn-skill window: confirm (code 1002) and open (code 1001).
class IPetLearnSkillUIEvent : public IEvent {
 public:
  virtual void OnConfirmLearn() = 0;
  virtual void OnOpenLearnSkill() = 0;

 protected:
  ~IPetLearnSkillUIEvent() override = default;
};

// Confirming a pet's release (code 1000).
class IPetUnloadUIEvent : public IEvent {
 public:
  virtual void OnConfirmUnload() = 0;

 protected:
  ~IPetUnloadUIEvent() override = default;
};

// The state page of the pet window (codes 1101 to 1109 and 1006).
class IPetStateTabUIEvent : public IEvent {
 public:
  // The text as the command carried it; may be null.
  virtual void OnRenamePet(const char* name) = 0;
  virtual void OnAddPoints1(int n) = 0;
  virtual void OnAddPoints2(int n) = 0;
  virtual void OnAddPoints3(int n) = 0;
  virtual void OnAddPoints4(int n) = 0;
  virtual void OnConfirmPoints() = 0;
  virtual void OnBeginAllocation() = 0;
  virtual void OnSummonPet() = 0;
  virtual void OnRecallPet() = 0;
  virtual void OnCheckPoints() = 0;

 protected:
  ~IPetStateTabUIEvent() override = default;
};

// The publisher's module interface; it adds no operation.
class IPetUIEventPublisher : public IModule {
 protected:
  ~IPetUIEventPublisher() = default;
};
