// Dialog templates by id, as the device's loader finds them: the program
// installs its table once at start, and the framework looks templates up by
// the ids its dialog classes name.
#pragma once

#include <span>

#include "platform/ui/dialog_template.h"

namespace device {

struct DialogResource {
  unsigned id = 0;
  const DialogTemplate* dialog = nullptr;
};

// The table and its templates must outlive every look-up; installing again
// replaces it.
void installDialogResources(std::span<const DialogResource> table);
// Null when the installed table has no such id.
const DialogTemplate* findDialogResource(unsigned id);

}  // namespace device
