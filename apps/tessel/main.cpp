#include <cstdio>

int main(int, char**)
{
    std::puts("tessel");
    return 0;
}
