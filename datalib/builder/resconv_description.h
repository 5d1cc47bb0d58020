// The description of the "ResConv" metalib: the header of resource files, QPakHead.
#pragma once

#include "metalib_builder.h"

namespace vex_build {

inline MetalibBuilder ResConvDescription() {
  MetalibBuilder lib("ResConv");
  lib.Macro("QPAK_FILE_MAGIC", 0x5345534D);  // the bytes "MSES" in file order
  lib.Macro("QPAK_TRANSLATE_VERSION", 3);
  // "length of the metalib's hash value"
  lib.Macro("QPAK_TRANSLATE_METALIB_HASH_LEN", 36,
            "\xD4\xAA\xCA\xFD\xBE\xDD\xBF\xE2hash\xD6\xB5\xB5\xC4\xB3\xA4\xB6\xC8");
  auto& head = lib.Struct("QPakHead");
  head.Flags(4).BaseVersion(1).PackedSize(21).Description("struct of the Head of Resource File");
  head.Add("Magic", VEX_TYPE_INT).Description("Magic number of Resource file");
  head.Add("Version", VEX_TYPE_INT).Description("version of the Resource file");
  head.Add("Unit", VEX_TYPE_INT).Description("size of each resource calced by Byte");
  head.Add("Count", VEX_TYPE_INT).Description("total count of resources");
  head.Add("MetalibHash", VEX_TYPE_STRING)
      .Size(36)
      .Version(2)
      .Description("hash of the resource metalib");
  head.Add("ResVersion", VEX_TYPE_INT).Version(3).Description("version of the Resource struct");
  return lib;
}

}  // namespace vex_build
