// The device's own IPv4 addresses as the main dialog lists them.
#pragma once

#include "platform/afx/afx_string.h"

// Every address in the sorted address table, loopback included, each as a
// dotted quad followed by CR LF; empty when the table cannot be read.
CString LocalAddressText();
