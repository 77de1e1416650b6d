#pragma once

#include "vek/FileDescriptor.h"
#include "vek/Machine.h"

// Where an agent finds the socket that carries its attribute log.
namespace Vek::NboAttrLog {

// The sending end of one attribute-log connection.
class SocketOutSm : public Machine {
 public:
  explicit SocketOutSm(FileDescriptor socket) : socket_(std::move(socket)) {}

  // Negative when there is no socket.
  int descriptor() const { return socket_.get(); }

 private:
  FileDescriptor socket_;
};

// The process's connections, by name.
class OutManagerSm {
  VEK_TABLE(Name, Ptr<SocketOutSm>, socketOutSm);
};

inline OutManagerSm& top() {
  static OutManagerSm manager;
  return manager;
}

}  // namespace Vek::NboAttrLog
