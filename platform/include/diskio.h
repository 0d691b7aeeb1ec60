// The request record of the device's block drivers: a run of sectors and the buffers that hold
// them. The device's own drivers define what a run means for their control codes.
#pragma once

#include "windows.h"

#define MAX_SG_BUF 1

typedef struct _SG_BUF {
  UCHAR* sb_buf;  // the caller's buffer
  DWORD sb_len;   // its length in bytes
} SG_BUF, *PSG_BUF;

struct _SG_REQ;
typedef DWORD (*PFN_REQDONE)(struct _SG_REQ* request);

typedef struct _SG_REQ {
  DWORD sr_start;    // first sector
  DWORD sr_num_sec;  // sector count
  DWORD sr_num_sg;   // buffers in sr_sglist
  DWORD sr_status;   // the driver's result
  PFN_REQDONE sr_callback;
  SG_BUF sr_sglist[MAX_SG_BUF];
} SG_REQ, *PSG_REQ;
