#include "app/Velmo.h"

// The launch arguments reach the program through Velmo::ArgvReceived.
int main() {
  Velmo* velmo = new Velmo();
  velmo->Run();
  delete velmo;
  return 0;
}
