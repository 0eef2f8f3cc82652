#include <cstdio>

int main()
{
    std::fprintf(stderr, "devserver: not built yet\n");
    return 1;
}
