// The program the signature fixtures are made from: it only has to be a valid PE file.
int main() { return 0; }
