/* The yardstick for a hand-over: the least a process can do to pass a few
 * bytes to a running program. It connects to the Unix socket at argv[1],
 * writes 100 bytes and exits; 0 when all went. */
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2 || strlen(argv[1]) >= sizeof(((struct sockaddr_un*)0)->sun_path)) return 2;
  struct sockaddr_un address;
  memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  strcpy(address.sun_path, argv[1]);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0 || connect(fd, (struct sockaddr*)&address, sizeof address) != 0) return 1;
  char bytes[100];
  memset(bytes, 'x', sizeof bytes);
  return write(fd, bytes, sizeof bytes) == (ssize_t)sizeof bytes ? 0 : 1;
}
