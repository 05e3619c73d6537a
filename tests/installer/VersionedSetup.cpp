// Does nothing: the program stands in for a setup file that carries a product version.
int main() { return 0; }
