// The main dialog's chooser: a combo box whose items are the client entries'
// names, each item carrying its entry's address.
#pragma once

#include "platform/afx/afx_controls.h"
#include "platform/afx/afx_ptr_list.h"

// Replaces the chooser's items with the entries of `clients`; an entry the
// combo box takes no more items for stays in the list, unseen.
void FillClientChooser(CComboBox& chooser, CPtrList& clients);
