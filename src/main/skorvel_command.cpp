// skorvel-command /C "LINE": the built-in command interpreter as a program of its own.
int main() { return 0; }
