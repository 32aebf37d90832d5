// Does nothing. Built and linked like kaldrun, so that what the C++ runtime
// allocates at start-up can be told apart from what kaldrun allocates.
int main() { return 0; }
