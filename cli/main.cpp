#include <cstdio>

int main() {
  std::puts("tarrovane_play");
  return 0;
}
