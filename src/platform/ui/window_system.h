// The window system's headers in one include.
#pragma once

#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"
