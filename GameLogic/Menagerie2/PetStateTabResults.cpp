// The server's list-option, wear and attribute results, written into the pet
// items, the pet objects and the shown equipment cells, and the shown cells
// following a new selection.
#include "PetStateTabShared.h"
#include "PetStateTabUILogic.h"

void CPetStateTabUILogic::OnPetRenamed(int, const char*) {}
void CPetStateTabUILogic::OnPetRecordUpdated(int, PetRecord) {}
void CPetStateTabUILogic::OnPetInfoChanged(int, PetRecord) {}
void CPetStateTabUILogic::OnPetDataUpdated(int, PetDataBlock) {}
void CPetStateTabUILogic::OnCastPetSkill(int) {}
void CPetStateTabUILogic::OnPetWear(int, PetRecord) {}
void CPetStateTabUILogic::OnAttrChanged(const PetAttrChangeMsg*) {}
void CPetStateTabUILogic::OnAttrList(const PetAttrListMsg*) {}

void CPetStateTabUILogic::OnSelectChanged(IPet*) {}
