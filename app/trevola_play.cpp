// trevola-play: runs TREVOLA on the headless machine from a script.
int main() { return 0; }
