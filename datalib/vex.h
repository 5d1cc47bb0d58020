/* The data-representation library: stored metadata libraries (metalibs), lookups in them and the
 * reading of one data instance from an XML data file into a caller's native buffer.
 *
 * Rules of the interface:
 *  - Every function is plain C. Results are signed 32-bit codes: 0 or above is success, a failure
 *    has 0x8201 in its upper half and 0x0400 plus a message index in its lower half;
 *    vex_error_string gives each code's text (GBK).
 *  - A loaded metalib is one block owned by the caller until vex_free_lib; every meta and entry
 *    pointer points into it and lives as long as it does.
 *  - Buffers belong to the caller and are described by {pointer, size}.
 *  - Nothing is printed but the three parse-failure messages of the XML input (standard error). */
#ifndef VEX_H
#define VEX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque views into a metalib image. */
typedef struct vex_metalib vex_metalib;
typedef struct vex_meta vex_meta;
typedef struct vex_entry vex_entry;
typedef struct vex_macro vex_macro;

/* The caller's buffer: on entry size is the capacity; on return of vex_input_file it is the number
 * of bytes from the buffer's start up to the end of the last value written. */
typedef struct vex_host_data {
  char* buffer;
  int32_t size;
} vex_host_data;

/* Native value types. */
typedef int64_t vex_longlong;
typedef uint64_t vex_ulonglong;
typedef uint32_t vex_ip_t; /* IPv4 address in network byte order */
#ifdef __cplusplus
typedef char16_t vex_wchar_t; /* one UTF-16 code unit */
#else
typedef uint16_t vex_wchar_t;
#endif

#pragma pack(push, 1)
typedef struct vex_date_t {
  int16_t year;
  uint8_t month; /* 1 to 12 */
  uint8_t day;   /* 1 to 31 */
} vex_date_t;

typedef struct vex_time_t {
  int16_t hour;
  uint8_t minute;
  uint8_t second;
} vex_time_t;

typedef struct vex_datetime_t {
  vex_date_t date;
  vex_time_t time;
} vex_datetime_t;
#pragma pack(pop)

/* Type ids of entries. */
enum {
  VEX_TYPE_UNION = 0,
  VEX_TYPE_STRUCT = 1,
  VEX_TYPE_TINYINT = 2,  /* also "char" */
  VEX_TYPE_TINYUINT = 3, /* also "byte" and "uchar" */
  VEX_TYPE_SMALLINT = 5,
  VEX_TYPE_SMALLUINT = 6,
  VEX_TYPE_INT = 7,
  VEX_TYPE_UINT = 8,
  VEX_TYPE_LONG = 9,
  VEX_TYPE_ULONG = 10,
  VEX_TYPE_BIGINT = 11,
  VEX_TYPE_BIGUINT = 12,
  VEX_TYPE_DATE = 13,
  VEX_TYPE_TIME = 14,
  VEX_TYPE_DATETIME = 15,
  VEX_TYPE_MONEY = 16,
  VEX_TYPE_FLOAT = 17, /* also "decimal" */
  VEX_TYPE_DOUBLE = 18,
  VEX_TYPE_IP = 19,
  VEX_TYPE_WCHAR = 20,
  VEX_TYPE_STRING = 21,
  VEX_TYPE_WSTRING = 22,
  VEX_TYPE_VOID = 23
};

/* Result codes that this library returns. */
#define VEX_ERROR_CODE(index) ((int32_t)(0x82010400u + (uint32_t)(index)))
#define VEX_ERR_CUTOFF_VERSION VEX_ERROR_CODE(0x01)  /* cut-off below the base version */
#define VEX_ERR_REFER VEX_ERROR_CODE(0x03)           /* bad refer value */
#define VEX_ERR_NESTING VEX_ERROR_CODE(0x04)         /* more than 32 levels */
#define VEX_ERR_STRING_TOO_LONG VEX_ERROR_CODE(0x06) /* string longer than its member */
#define VEX_ERR_NO_ROOM VEX_ERROR_CODE(0x07)         /* local buffer too small */
#define VEX_ERR_NO_MEMORY VEX_ERROR_CODE(0x09)
#define VEX_ERR_XML_PARSE VEX_ERROR_CODE(0x0A)
#define VEX_ERR_NO_ROOT VEX_ERROR_CODE(0x0B) /* no root or no instance element */
#define VEX_ERR_MACRO_UNDEFINED VEX_ERROR_CODE(0x1B)
#define VEX_ERR_BAD_DATETIME VEX_ERROR_CODE(0x2C)
#define VEX_ERR_BAD_DATE VEX_ERROR_CODE(0x2D)
#define VEX_ERR_BAD_TIME VEX_ERROR_CODE(0x2E)
#define VEX_ERR_BAD_IP VEX_ERROR_CODE(0x2F)
#define VEX_ERR_BAD_METALIB VEX_ERROR_CODE(0x44) /* metalib image invalid */
#define VEX_ERR_OPEN_READ VEX_ERROR_CODE(0x45)
#define VEX_ERR_WIDE_CONVERT VEX_ERROR_CODE(0x48)
#define VEX_ERR_BUILD_MISMATCH VEX_ERROR_CODE(0x55)
#define VEX_ERR_OUT_OF_RANGE VEX_ERROR_CODE(0x5C)
#define VEX_ERR_BAD_ARGUMENT VEX_ERROR_CODE(0x64)

/* XML data formats of vex_input_file. */
enum {
  VEX_XML_FORMAT_TYPE_NAME = 1,   /* composite members as elements named after their type */
  VEX_XML_FORMAT_MEMBER_NAME = 2, /* composite members as elements named after the member */
  VEX_XML_FORMAT_ATTRIBUTES = 3   /* single simple members as attributes */
};

/* Reads one instance of the struct meta from the XML data file at path into data. A cut-off
 * version of 0 means the highest; members added after it get their defaults. A meta that is not
 * a struct, or that holds a member whose meta is not of the member's kind, is refused with
 * VEX_ERR_BAD_ARGUMENT before anything is written. */
int vex_input_file(const vex_meta* meta, vex_host_data* data, const char* path, int cutoffVersion,
                   int format);

/* Host bytes of one element: the explicit size when above 0, else the unit size; -1 for null. */
int vex_get_entry_unit_size(const vex_entry* entry);
/* The entry at index, null when out of range or for a null meta. */
const vex_entry* vex_get_entry_by_index(const vex_meta* meta, int index);
/* 0 found (outIndex set), -1 not found (outIndex -1), VEX_ERR_BAD_ARGUMENT for null arguments
 * and for a meta that is neither a struct nor a union (outIndex -1). */
int vex_get_entry_by_id(int* outIndex, const vex_meta* meta, int id);
const vex_meta* vex_get_meta_by_name(const vex_metalib* lib, const char* name);
int vex_get_meta_current_version(const vex_meta* meta);
/* Loads and checks a metalib file; on failure *out is left as it was. */
int vex_load_metalib(vex_metalib** out, const char* path);
/* Frees the image and nulls the pointer; null or already null does nothing. */
void vex_free_lib(vex_metalib** lib);
int vex_get_meta_size(const vex_meta* meta);
/* The GBK text of a code; never null. */
const char* vex_error_string(int code);

/* The table of entry points, in this order. */
typedef struct vex_api_table {
  int (*input_file)(const vex_meta*, vex_host_data*, const char*, int, int);
  int (*get_entry_unit_size)(const vex_entry*);
  const vex_entry* (*get_entry_by_index)(const vex_meta*, int);
  int (*get_entry_by_id)(int*, const vex_meta*, int);
  const vex_meta* (*get_meta_by_name)(const vex_metalib*, const char*);
  int (*get_meta_current_version)(const vex_meta*);
  int (*load_metalib)(vex_metalib**, const char*);
  void (*free_lib)(vex_metalib**);
  int (*get_meta_size)(const vex_meta*);
  const char* (*error_string)(int);
} vex_api_table;

const vex_api_table* vex_get_api_table(void);

/* The compiled-in metalib "ResConv" describing the resource-file header QPakHead. Constant data,
 * never freed; its size in bytes is given by vex_resconv_metalib_size. */
const vex_metalib* vex_resconv_metalib(void);
int vex_resconv_metalib_size(void);

#ifdef __cplusplus
}
#endif

#endif /* VEX_H */
