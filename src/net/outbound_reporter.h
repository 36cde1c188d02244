// What the outbound worker lets a person see, beside the state message: the
// worker says what happened and the program decides how it shows. Every call
// comes on the worker's thread and returns before the worker goes on.
#pragma once

class OutboundReporter {
 public:
  virtual ~OutboundReporter() = default;

  // The viewer was reached but its connection refused to send without delay;
  // the worker closes it and gives up.
  virtual void SocketOptionFailed() = 0;
  // A viewer is connected; nothing has been served to it yet.
  virtual void ServingStarted() = 0;
  // The viewer's connection has ended; OUTBOUND_ENDED is posted after this.
  virtual void ServingEnded() = 0;
};
