// Entry point of the desktop program (start window and event loop come here).
#include <iostream>

int main() {
    std::cout << "Kelvarin: the desktop is being built.\n";
    return 0;
}
