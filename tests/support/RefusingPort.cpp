// SPDX-License-Identifier: MIT
#include "tests/support/RefusingPort.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Binds a loopback socket to port 0, which lets the system pick a free port, and asks getsockname
// which one it picked. If a step fails, the port stays 0; the destructor closes the socket
// whenever one was opened.
RefusingPort::RefusingPort() : fSocket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fSocket >= 0 && bind(fSocket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
      getsockname(fSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    fPort = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
  if (fSocket >= 0) close(fSocket);
}
