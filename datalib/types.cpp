// The library's type table: the XML, C and SQL names of every type id with its unit size and the
// name prefixes of single values and arrays. It documents the ids; the conversion works by id.
#include "vex_internal.h"

namespace {

// A row's position is not its type id: smallint is row 4 but has id 5. The 31 rows cover 23 ids,
// because eight names are aliases; tinyuint, byte and uchar all share VEX_TYPE_TINYUINT, so a
// search by id that stops at the first match finds tinyuint. Union and struct have a null SQL name
// and a unit size of 0, as their size depends on the meta, so readers must allow for both.
const vex_type_info kTypes[] = {
    {"union", "union", nullptr, VEX_TYPE_UNION, 0, "st", "ast", 0},
    {"struct", "struct", nullptr, VEX_TYPE_STRUCT, 0, "st", "ast", 0},
    {"tinyint", "char", "TINYINT", VEX_TYPE_TINYINT, 1, "ch", "sz", 0},
    {"tinyuint", "unsigned char", "TINYINT UNSIGNED", VEX_TYPE_TINYUINT, 1, "b", "sz", 0},
    {"smallint", "short", "SMALLINT", VEX_TYPE_SMALLINT, 2, "n", "an", 1},
    {"smalluint", "unsigned short", "SMALLINT UNSIGNED", VEX_TYPE_SMALLUINT, 2, "w", "aw", 1},
    {"int", "int", "INT", VEX_TYPE_INT, 4, "i", "ai", 1},
    {"uint", "unsigned int", "INT UNSIGNED", VEX_TYPE_UINT, 4, "dw", "adw", 1},
    {"bigint", "vex_longlong", "BIGINT", VEX_TYPE_BIGINT, 8, "ll", "all", 1},
    {"biguint", "vex_ulonglong", "BIGINT UNSIGNED", VEX_TYPE_BIGUINT, 8, "ull", "aull", 1},
    {"float", "float", "FLOAT", VEX_TYPE_FLOAT, 4, "f", "af", 1},
    {"double", "double", "DOUBLE", VEX_TYPE_DOUBLE, 8, "d", "ad", 1},
    {"decimal", "float", "FLOAT", VEX_TYPE_FLOAT, 4, "f", "af", 1},
    {"date", "vex_date_t", "DATE", VEX_TYPE_DATE, 4, "t", "at", 1},
    {"time", "vex_time_t", "TIME", VEX_TYPE_TIME, 4, "t", "at", 1},
    {"datetime", "vex_datetime_t", "DATETIME", VEX_TYPE_DATETIME, 8, "t", "at", 1},
    {"string", "char", "VARCHAR", VEX_TYPE_STRING, 1, "sz", "asz", 0},
    {"byte", "unsigned char", "TINYINT UNSIGNED", VEX_TYPE_TINYUINT, 1, "b", "sz", 0},
    {"ip", "vex_ip_t", "INT UNSIGNED", VEX_TYPE_IP, 4, "ul", "aul", 1},
    {"wchar", "vex_wchar_t", "SMALLINT UNSIGNED", VEX_TYPE_WCHAR, 2, "w", "aw", 1},
    {"wstring", "vex_wchar_t", "VARCHAR", VEX_TYPE_WSTRING, 2, "sz", "asz", 0},
    {"void", "void", "VOID", VEX_TYPE_VOID, 1, "", "", 0},
    {"char", "char", "TINYINT", VEX_TYPE_TINYINT, 1, "ch", "sz", 0},
    {"uchar", "unsigned char", "TINYINT UNSIGNED", VEX_TYPE_TINYUINT, 1, "b", "sz", 0},
    {"short", "short", "SMALLINT", VEX_TYPE_SMALLINT, 2, "n", "an", 1},
    {"ushort", "unsigned short", "SMALLINT UNSIGNED", VEX_TYPE_SMALLUINT, 2, "w", "aw", 1},
    {"long", "long", "INT", VEX_TYPE_LONG, 4, "l", "al", 1},
    {"ulong", "unsigned long", "INT UNSIGNED", VEX_TYPE_ULONG, 4, "ul", "aul", 1},
    {"longlong", "vex_longlong", "BIGINT", VEX_TYPE_BIGINT, 8, "ll", "all", 1},
    {"ulonglong", "vex_ulonglong", "BIGINT UNSIGNED", VEX_TYPE_BIGUINT, 8, "ull", "aull", 1},
    {"money", "int", "INT", VEX_TYPE_MONEY, 4, "m", "am", 1},
};
// Stops the build when a row is added or dropped, so the number has to be changed together with
// the table.
static_assert(sizeof(kTypes) / sizeof(kTypes[0]) == 31, "31 rows");

}  // namespace

// The table has no closing row, so count is the only bound a caller gets; passing null for it is
// allowed. The rows are static constants and must not be freed.
extern "C" const vex_type_info* vex_get_type_table(int* count) {
  if (count != nullptr) *count = static_cast<int>(sizeof(kTypes) / sizeof(kTypes[0]));
  return kTypes;
}
