// Entry point of the game. Until the application shell exists it only
// proves that the engine libraries link.
#include <cstdio>

int main()
{
    std::printf("td-game: engine built\n");
    return 0;
}
