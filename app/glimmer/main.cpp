#include <cstdio>

int main() {
    std::puts("glimmer");
    return 0;
}
