// Ids of the program's resources.
#pragma once

inline constexpr unsigned IDS_WAITING = 4;           // "Waiting for connection..."
inline constexpr unsigned IDS_CLIENT_CONNECTED = 5;  // format with the viewer's dotted address
inline constexpr unsigned IDS_OUTBOUND_CONNECTED = 6;
