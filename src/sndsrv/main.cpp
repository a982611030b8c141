// sndsrv GAME_PID: the game's sound server (being written).
int main() { return 0; }
