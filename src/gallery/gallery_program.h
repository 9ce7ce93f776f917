// skorvel-gallery [#N] FILE: the page of a node's designs, as a program of its own.
#pragma once

namespace skorvel::gallery {

/// Checks the site for the node the arguments before FILE name, writes the page to the host
/// file FILE and says so. 0 when the page is written, 2 when it is not (a usage error, a drive
/// setup that fails, a site a run could not start on, a file that cannot be written).
int RunGallery(int argc, const char* const* argv);

}  // namespace skorvel::gallery
