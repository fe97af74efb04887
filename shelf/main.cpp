#include "shelf/VelmoShelf.h"

int main() {
  VelmoShelf* shelf = new VelmoShelf();
  shelf->Run();
  delete shelf;
  return 0;
}
