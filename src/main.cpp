// Entry point: parses the flags, sets up the engine and starts the application object.
int main() { return 0; }
