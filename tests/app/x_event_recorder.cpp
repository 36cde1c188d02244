// The xdisplay tests' recording window, built into these tests too: each test
// folder is a program of its own, and the recorder is written once.
#include "platform/xdisplay/x_event_recorder.cpp"  // NOLINT(bugprone-suspicious-include)
