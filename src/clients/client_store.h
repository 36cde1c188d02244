// The client list in memory and in the registry.
//
// In memory the list is a CPtrList of CClientEntry pointers that owns its
// entries. In the registry it is the key "Software\Vantorel\Lumivue\Clients"
// under HKEY_CURRENT_USER, one REG_SZ value per entry: the value's name is the
// entry's name, its data the host's UTF-16LE characters without a terminator.
// Nothing else is stored, so the order after a load is the registry's and two
// entries of the same name leave one value.
#pragma once

#include "platform/afx/afx_ptr_list.h"
#include "platform/afx/afx_types.h"

// Destroys every entry (null ones are skipped) and empties the list.
void ClearClientList(CPtrList& clients);

// Replaces the stored list with `clients`, head to tail. The replacement is
// one registry transaction: if any part of it fails (an entry the registry
// cannot hold, a database that cannot be written), or the process dies
// meanwhile, the list stored before stays as it was. FALSE when the list
// has not been stored, so that the caller can tell the user.
BOOL SaveClientList(CPtrList& clients);

// Replaces `clients` with the stored list. FALSE when there is no stored
// list: `clients` is then left as it was. Values that are not REG_SZ are
// skipped. When no memory can be had for an entry the reading stops there
// and the entries read so far are kept.
BOOL LoadClientList(CPtrList& clients);
