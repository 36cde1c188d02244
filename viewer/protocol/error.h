// The one error type of the client library: every failure the viewer can meet
// (bad address, refused or broken connection, time-out, a reply the protocol
// does not allow, frame data that cannot be decoded, a file that cannot be
// written) arrives as a ClientError with a kind to act on and a readable text.
#pragma once

#include <stdexcept>
#include <string>

namespace lumivue::client {

enum class ErrorKind {
  BadAddress,   // HOST[:PORT] malformed or the host cannot be resolved
  Refused,      // nothing listens at the address
  Unreachable,  // the connection could not be made for another reason
  TimedOut,     // the device did not answer within the reply time-out
  Broken,       // the connection ended or failed mid-conversation
  Protocol,     // the device answered with bytes the protocol does not allow
  BadFrame,     // frame data or a token stream that cannot be decoded
  File,         // an output file could not be written
};

class ClientError : public std::runtime_error {
 public:
  ClientError(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

  ErrorKind kind() const noexcept { return kind_; }

 private:
  ErrorKind kind_;
};

}  // namespace lumivue::client
