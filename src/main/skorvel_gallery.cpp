// skorvel-gallery [#N] FILE: an HTML page of every design of a node's screens.
#include "gallery/gallery_program.h"

int main(int argc, char** argv) { return skorvel::gallery::RunGallery(argc, argv); }
