// The program's dialog templates, in dialog units, and their table for the
// device's loader.
#pragma once

#include <span>

#include "platform/ui/dialog_resources.h"
#include "platform/ui/dialog_template.h"

// IDD_SERVER_DIALOG: the state line, the chooser with "...", Connect and the
// local addresses.
const device::DialogTemplate& ServerDialogTemplate();
// IDD_CLIENTS: the list of client entries with Edit, Add and Delete.
const device::DialogTemplate& ClientsDialogTemplate();
// IDD_CLIENT: one entry's name and host.
const device::DialogTemplate& ClientDialogTemplate();

// The three by id, for installDialogResources.
std::span<const device::DialogResource> ProgramDialogs();
