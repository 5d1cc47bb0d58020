// The one test hook of the pet test library: the pet-system start-up's
// hand-over of the level-growth record to the attribute engine, which the
// pet object's library has no module of its own to run.
#include "PetAttrEngine.h"

extern "C" __attribute__((visibility("default"))) int PetTestLoadGrowthTable(
    IRecordLoader* loader) {
  return LoadAttrGrowthTable(loader);
}
