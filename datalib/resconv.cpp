// The compiled-in "ResConv" metalib. Its image is generated at build time by the project's
// metalib builder and used in place, like a loaded one.
#include <cstddef>

#include "vex.h"

namespace vex_generated {
extern const unsigned char kResConvImage[];
extern const std::size_t kResConvImageSize;
}  // namespace vex_generated

extern "C" const vex_metalib* vex_resconv_metalib(void) {
  return reinterpret_cast<const vex_metalib*>(vex_generated::kResConvImage);
}

extern "C" int vex_resconv_metalib_size(void) {
  return static_cast<int>(vex_generated::kResConvImageSize);
}
