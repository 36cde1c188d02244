// The program's dialog templates, in dialog units, and their table for the
// device's loader.
#pragma once

#include <span>

#include "platform/dialogs/dialog_resources.h"
#include "platform/dialogs/dialog_template.h"

// IDD_SERVER_DIALOG: the state line, the chooser with "...", Connect and the
// local addresses.
const device::dialogs::DialogTemplate& ServerDialogTemplate();
// IDD_CLIENTS: the list of client entries with Edit, Add and Delete.
const device::dialogs::DialogTemplate& ClientsDialogTemplate();
// IDD_CLIENT: one entry's name and host.
const device::dialogs::DialogTemplate& ClientDialogTemplate();

// The three by id, for installDialogResources.
std::span<const device::dialogs::DialogResource> ProgramDialogs();
