// trevola: the editor in a window.
int main() { return 0; }
