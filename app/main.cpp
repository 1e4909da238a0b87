#include <cstdio>

int main() {
    std::puts("tapcast");
    return 0;
}
