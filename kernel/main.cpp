// main.cpp -- entry point of the game
int main()
{
    return 0;
}
