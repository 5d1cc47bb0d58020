// The state page's commands (attribute points, rename, the point check) and
// its equipment cells: drags, drops, the move guard and activation.
#include "PetStateTabShared.h"
#include "PetStateTabUILogic.h"

int CPetStateTabUILogic::OnDeferredItem(CKernelEvent*) { return 0; }

void CPetStateTabUILogic::OnItemDragBegin(const ItemCellEvent*) {}
void CPetStateTabUILogic::OnItemDragEnd(const ItemCellEvent*) {}
void CPetStateTabUILogic::OnItemMove(const ItemMoveRecord*) {}
void CPetStateTabUILogic::OnItemActivate(const ItemCellEvent*) {}

void CPetStateTabUILogic::OnRenamePet(const char*) {}
void CPetStateTabUILogic::OnAddPoints1(int) {}
void CPetStateTabUILogic::OnAddPoints2(int) {}
void CPetStateTabUILogic::OnAddPoints3(int) {}
void CPetStateTabUILogic::OnAddPoints4(int) {}
void CPetStateTabUILogic::OnConfirmPoints() {}
void CPetStateTabUILogic::OnBeginAllocation() {}
void CPetStateTabUILogic::OnCheckPoints() {}
