// Data protection: secrets a program keeps in its files are sealed with a key that belongs to the
// device, so a copy of the file alone gives nothing away and a changed byte is refused.
#pragma once

#include "types.h"

typedef void* HLOCAL;

struct DATA_BLOB {
  DWORD cbData;
  BYTE* pbData;
};

#define CRYPTPROTECT_UI_FORBIDDEN 0x1

// pDataOut->pbData is allocated with LocalAlloc; the caller frees it with LocalFree. The optional
// entropy binds the sealed bytes to their use: unprotecting needs the same entropy. The
// description is not kept (ppszDataDescr, when given, receives NULL); prompts are never shown.
// Failures: ERROR_INVALID_PARAMETER for missing blobs, ERROR_INVALID_DATA for bytes that are not
// sealed data of this device (or were changed), ERROR_ACCESS_DENIED when the device key cannot be had.
BOOL CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR szDataDescr, DATA_BLOB* pOptionalEntropy, PVOID pvReserved,
                      PVOID pPromptStruct, DWORD dwFlags, DATA_BLOB* pDataOut);
BOOL CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy, PVOID pvReserved,
                        PVOID pPromptStruct, DWORD dwFlags, DATA_BLOB* pDataOut);

#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalFree(HLOCAL memory);  // NULL on success
