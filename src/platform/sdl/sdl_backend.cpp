// The SDL2 window back-end.
