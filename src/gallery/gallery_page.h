// The page of a node's designs: each entry a row, each variant drawn, the live and next marked.
#pragma once

#include <string>

#include "check/site_check.h"

namespace skorvel::gallery {

/// One self-contained HTML page from what the check found: the pictures are in it as data:
/// URIs, so it can be moved, mailed or served as one file. Reads the screens, writes nothing.
std::string GalleryPage(const check::SiteCheck& check);

}  // namespace skorvel::gallery
