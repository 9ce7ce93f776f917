// skorvel-convert ['#N' | FILE.ANS [ASC [AVT]]]: the ASCII and Avatar screens of ANSI designs.
#include "convert/convert_program.h"

int main(int argc, char** argv) { return skorvel::convert::RunConvert(argc, argv); }
