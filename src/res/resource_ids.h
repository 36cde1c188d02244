// Ids of the program's resources.
#pragma once

inline constexpr unsigned IDS_WAITING = 4;           // "Waiting for connection..."
inline constexpr unsigned IDS_CLIENT_CONNECTED = 5;  // format with the viewer's dotted address
inline constexpr unsigned IDS_OUTBOUND_CONNECTED = 6;

// Dialog templates.
inline constexpr unsigned IDD_SERVER_DIALOG = 102;
inline constexpr unsigned IDD_CLIENTS = 104;
inline constexpr unsigned IDD_CLIENT = 105;

// The program's icon.
inline constexpr unsigned IDI_APP_ICON = 128;

// Controls of the dialogs; ids repeat between dialogs, never within one.
inline constexpr int IDC_STATIC = -1;
// IDD_SERVER_DIALOG
inline constexpr int IDC_SERVER_CLIENTS = 1000;  // the chooser of client entries
inline constexpr int IDC_SERVER_CONNECT = 1001;
inline constexpr int IDC_SERVER_ADDRESSES = 1002;  // the local addresses
inline constexpr int IDC_SERVER_STATE = 1003;
inline constexpr int IDC_SERVER_EDIT_CLIENTS = 1005;  // "..."
// IDD_CLIENTS
inline constexpr int IDC_CLIENTS_ADD = 1001;
inline constexpr int IDC_CLIENTS_EDIT = 1005;
inline constexpr int IDC_CLIENTS_LIST = 1006;
inline constexpr int IDC_CLIENTS_DELETE = 1008;
// IDD_CLIENT
inline constexpr int IDC_CLIENT_NAME = 1000;
inline constexpr int IDC_CLIENT_HOST = 1001;
