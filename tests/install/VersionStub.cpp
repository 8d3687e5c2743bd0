// A program that only carries a version resource (or none): the installation
// compares such files as the installed and the running executable.
int main() { return 0; }
