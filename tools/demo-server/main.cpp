#include <cstdio>

int main() {
    std::fputs("usage: mero-demo-server [options]\n", stderr);
    return 2;
}
