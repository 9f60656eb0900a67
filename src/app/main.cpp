// Tavimo's entry point. Until the main window lands, the program says so and stops.
#include <cstdio>

int main() {
  std::puts("Tavimo: the main window is not built yet; run tools/test to exercise the core.");
  return 0;
}
