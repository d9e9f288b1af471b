#include <cstdio>

int main() {
    std::puts("spinhole: the game is not built yet");
    return 0;
}
