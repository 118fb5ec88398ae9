#include <cstdio>

int main(int, char**) {
    std::puts("brisolen");
    return 0;
}
