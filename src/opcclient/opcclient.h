/*
 * libopcclient.so: the PLC tag client that an "Asuan" line loads at run time from the folder of
 * the host executable. It speaks OPC UA binary over TCP (opc.tcp://host:port), security mode
 * None, anonymous session. This header is all a caller needs: the value type, the entry point
 * names and their signatures. Include it from C or C++; link nothing (load with dlopen/dlsym).
 *
 * Entry point names. On Windows the entry points are stdcall and exported decorated:
 * "_ConnectOPC@12", "_AddOPCGroup@16", "_NumberOfOPCItems@4", "_GetOPCItemName@16",
 * "_AddOPCItem@12", "_ReadOPCItem@24", "_ConvertFileTimeToVBDate@8", "_WriteOPCItem@20",
 * "_RemoveOPCItem@12", "_RemoveOPCGroup@8", "_DisconnectOPC@4". Linux has one calling
 * convention and no decoration: the symbol is the name before the "@" ("_ConnectOPC"), with
 * C linkage. The OPC_ENTRY_* macros below hold these names for dlsym.
 *
 * Arguments and results.
 * - Handles and counts are 32-bit. Every handle the library gives out is >= 1; a call that
 *   returns a handle returns -1 on any failure (_ConnectOPC: bad URL, nothing listening,
 *   handshake refused or timed out).
 * - The calls that return "nothing" on Windows return 0 on success and -1 on failure here; a
 *   caller that ignores the result loses nothing, a caller that checks it learns of the failure.
 *   OpcClientLastError() gives the reason of the calling thread's last failure.
 * - Item names are node ids in their text form: "ns=2;s=Line1.DSR", "i=2258", "ns=1;i=1001",
 *   "ns=1;g=<guid>", "ns=1;b=<base64>".
 * - No entry point lets an exception or a signal out. Every call that talks to the server waits
 *   at most the call time-out (3 s, or OPCCLIENT_TIMEOUT_MS from the environment at connect);
 *   for _ConnectOPC that is the whole handshake, not each of its steps. A time-out, a dropped
 *   connection, or a server holding more answers in pieces than the client keeps (8 at a time,
 *   16 MB together) breaks the connection for good: every later call on it fails at once, and
 *   the caller disconnects and connects anew.
 * - The calls are thread-safe; calls on one connection run one at a time.
 *
 * Groups and the cache. A group is a subscription; each added item is monitored in it, and the
 * server's data changes keep a per-item cache current. _ReadOPCItem answers from that cache
 * (no round trip) while the subscription is heard from; an item with no value yet, or a
 * subscription the server has gone quiet on, is read from the server. A successful write
 * updates the cache with the written value at once. The server reports the changes of one
 * moment together, so a flag raised after the data it announces is never seen before that data.
 */
#ifndef OPCCLIENT_H
#define OPCCLIENT_H

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------ OLE-compatible variant */

/* Variant types (VARTYPE values). */
enum {
  OPC_VT_EMPTY = 0,
  OPC_VT_NULL = 1,
  OPC_VT_I2 = 2,
  OPC_VT_I4 = 3,
  OPC_VT_R4 = 4,
  OPC_VT_R8 = 5,
  OPC_VT_DATE = 7,
  OPC_VT_BSTR = 8,
  OPC_VT_ERROR = 10,
  OPC_VT_BOOL = 11,
  OPC_VT_I1 = 16,
  OPC_VT_UI1 = 17,
  OPC_VT_UI2 = 18,
  OPC_VT_UI4 = 19,
  OPC_VT_I8 = 20,
  OPC_VT_UI8 = 21
};

/* An OLE string: UTF-16 code units, zero-terminated, with its length in bytes in the four bytes
 * before the first unit. Allocate with OpcSysAllocStringLen, free with OpcSysFreeString. */
typedef uint16_t* OpcBstr;

/* Same layout as VARIANT: 16-bit type, three reserved words, then the value (24 bytes on a
 * 64-bit machine). VARIANT_BOOL true is -1. A date is days since 30 December 1899, with the
 * time of day as the fraction. A zero-filled variant is OPC_VT_EMPTY. */
typedef struct OpcVariant {
  uint16_t vt;
  uint16_t reserved1;
  uint16_t reserved2;
  uint16_t reserved3;
  union {
    int8_t cVal;
    uint8_t bVal;
    int16_t iVal;
    uint16_t uiVal;
    int32_t lVal;
    uint32_t ulVal;
    int64_t llVal;
    uint64_t ullVal;
    float fltVal;
    double dblVal;
    double date;
    int16_t boolVal;
    int32_t scode;
    OpcBstr bstrVal;
    void* record[2];
  } u;
} OpcVariant;

/* OPC data-access quality of a read: good, uncertain or bad (the low bits are zero here). */
enum { OPC_QUALITY_BAD = 0x00, OPC_QUALITY_UNCERTAIN = 0x40, OPC_QUALITY_GOOD = 0xC0 };

static inline OpcBstr OpcSysAllocStringLen(const uint16_t* units, uint32_t count) {
  uint32_t* block = (uint32_t*)malloc(sizeof(uint32_t) + ((size_t)count + 1) * sizeof(uint16_t));
  OpcBstr text;
  if (!block) return 0;
  block[0] = count * (uint32_t)sizeof(uint16_t);
  text = (OpcBstr)(block + 1);
  if (count && units) memcpy(text, units, (size_t)count * sizeof(uint16_t));
  else if (count) memset(text, 0, (size_t)count * sizeof(uint16_t));
  text[count] = 0;
  return text;
}

static inline uint32_t OpcSysStringLen(const uint16_t* text) {
  return text ? ((const uint32_t*)text)[-1] / (uint32_t)sizeof(uint16_t) : 0;
}

static inline void OpcSysFreeString(OpcBstr text) {
  if (text) free((uint32_t*)text - 1);
}

static inline void OpcVariantInit(OpcVariant* v) { memset(v, 0, sizeof *v); }

/* Frees what the variant owns and leaves it OPC_VT_EMPTY. */
static inline void OpcVariantClear(OpcVariant* v) {
  if (v->vt == OPC_VT_BSTR) OpcSysFreeString(v->u.bstrVal);
  OpcVariantInit(v);
}

/* ------------------------------------------------------------------ entry points */

#define OPC_ENTRY_CONNECT "_ConnectOPC"
#define OPC_ENTRY_ADD_GROUP "_AddOPCGroup"
#define OPC_ENTRY_NUMBER_OF_ITEMS "_NumberOfOPCItems"
#define OPC_ENTRY_GET_ITEM_NAME "_GetOPCItemName"
#define OPC_ENTRY_ADD_ITEM "_AddOPCItem"
#define OPC_ENTRY_READ_ITEM "_ReadOPCItem"
#define OPC_ENTRY_CONVERT_FILE_TIME "_ConvertFileTimeToVBDate"
#define OPC_ENTRY_WRITE_ITEM "_WriteOPCItem"
#define OPC_ENTRY_REMOVE_ITEM "_RemoveOPCItem"
#define OPC_ENTRY_REMOVE_GROUP "_RemoveOPCGroup"
#define OPC_ENTRY_DISCONNECT "_DisconnectOPC"
#define OPC_ENTRY_LAST_ERROR "OpcClientLastError"

/* machineName is ignored (pass ""); serverName is the endpoint URL; enableBuffering is ignored
 * (the cache is always on). Returns a connection handle, or -1. */
typedef int32_t (*OpcConnectFn)(const char* machineName, const char* serverName, int32_t enableBuffering);
/* groupName may be empty. *updateRateMs (0: as fast as the server goes) receives the rate the
 * server granted. *deadband is accepted and ignored: every change is reported. */
typedef int32_t (*OpcAddGroupFn)(int32_t connection, const char* groupName, int32_t* updateRateMs, float* deadband);
/* The variables the server offers under its Objects folder (browsed on the first call). -1 on failure. */
typedef int32_t (*OpcNumberOfItemsFn)(int32_t connection);
/* Copies the name (node id text) of variable `index` (0-based) into `buffer`, cut to
 * bufferLength - 1 bytes and zero-terminated; an index out of range gives "" and -1. */
typedef int32_t (*OpcGetItemNameFn)(int32_t connection, int32_t index, char* buffer, int32_t bufferLength);
/* Registers a variable in the group; fails (-1) when the server does not have it. */
typedef int32_t (*OpcAddItemFn)(int32_t connection, int32_t group, const char* itemName);
/* Clears *value (it must be OPC_VT_EMPTY or hold a value of this library), then stores the
 * item's value in it, its source time stamp as a FILETIME (100 ns since 1601, UTC) and its
 * quality. On failure: *value empty, *fileTime 0, *quality OPC_QUALITY_BAD, result -1. A value
 * the variant cannot hold (an array, a structure) is a failure; an empty tag is OPC_VT_EMPTY. */
typedef int32_t (*OpcReadItemFn)(int32_t connection, int32_t group, int32_t item, OpcVariant* value,
                                 uint64_t* fileTime, int32_t* quality);
/* FILETIME (UTC) to an OLE date in local time. */
typedef int32_t (*OpcConvertFileTimeFn)(const uint64_t* fileTime, double* date);
/* Writes the variant's value, converted to the variable's data type (an OLE string "1" becomes
 * the Int16 1 for an Int16 tag). `reserved` is ignored. */
typedef int32_t (*OpcWriteItemFn)(int32_t connection, int32_t group, int32_t item, const OpcVariant* value,
                                  int32_t reserved);
typedef int32_t (*OpcRemoveItemFn)(int32_t connection, int32_t group, int32_t item);
/* Removes the group and whatever items are still in it. */
typedef int32_t (*OpcRemoveGroupFn)(int32_t connection, int32_t group);
/* Closes the session and the channel (briefly, when the server still answers) and frees the
 * handle; its groups and items go with it. Never blocks longer than one call time-out. */
typedef int32_t (*OpcDisconnectFn)(int32_t connection);
/* The calling thread's last failure, zero-terminated and cut to the buffer; returns its length. */
typedef int32_t (*OpcLastErrorFn)(char* buffer, int32_t bufferLength);

#ifdef OPCCLIENT_DECLARE_ENTRY_POINTS
int32_t _ConnectOPC(const char* machineName, const char* serverName, int32_t enableBuffering);
int32_t _AddOPCGroup(int32_t connection, const char* groupName, int32_t* updateRateMs, float* deadband);
int32_t _NumberOfOPCItems(int32_t connection);
int32_t _GetOPCItemName(int32_t connection, int32_t index, char* buffer, int32_t bufferLength);
int32_t _AddOPCItem(int32_t connection, int32_t group, const char* itemName);
int32_t _ReadOPCItem(int32_t connection, int32_t group, int32_t item, OpcVariant* value, uint64_t* fileTime,
                     int32_t* quality);
int32_t _ConvertFileTimeToVBDate(const uint64_t* fileTime, double* date);
int32_t _WriteOPCItem(int32_t connection, int32_t group, int32_t item, const OpcVariant* value, int32_t reserved);
int32_t _RemoveOPCItem(int32_t connection, int32_t group, int32_t item);
int32_t _RemoveOPCGroup(int32_t connection, int32_t group);
int32_t _DisconnectOPC(int32_t connection);
int32_t OpcClientLastError(char* buffer, int32_t bufferLength);
#endif

#ifdef __cplusplus
}
#endif

#endif /* OPCCLIENT_H */
