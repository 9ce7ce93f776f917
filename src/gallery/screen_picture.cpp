// libansilove draws the screen: the field's renderer of ANSI art, not one of SKORVEL's own.
#include "gallery/screen_picture.h"

#include <ansilove.h>
#include <sys/mman.h>
#include <unistd.h>

#include "dos/write_all.h"

#include <string_view>

#include "convert/screen.h"
#include "gallery/screen_rows.h"

namespace skorvel::gallery {
namespace {

constexpr std::size_t kSizeAt = 16;  // the PNG header's width and height, big-endian, after its signature and IHDR's start

int BigEndianAt(const std::string& bytes, std::size_t at) {
  int value = 0;
  for (std::size_t i = at; i < at + 4; ++i) value = value * 256 + static_cast<unsigned char>(bytes[i]);
  return value;
}

// The context's memory is libansilove's own, freed however the drawing ends.
class Drawing {
 public:
  Drawing() { ansilove_init(&context_, &options_); }
  ~Drawing() { ansilove_clean(&context_); }
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

  std::optional<Picture> Of(const std::string& hostPath, bool iceColours) {
    options_.columns = convert::kColumns;  // the columns PartWithinRows counts in
    options_.icecolors = iceColours;
    options_.font = ANSILOVE_FONT_CP437;
    options_.bits = 8;
    if (ansilove_loadfile(&context_, hostPath.c_str()) != 0) return std::nullopt;
    // libansilove draws what `length` holds of the file it has mapped: only the first rows are
    // given to it, for its picture takes memory by the row, however few bytes make one.
    const DrawnPart part =
        PartWithinRows(std::string_view(reinterpret_cast<const char*>(context_.buffer), context_.length), kMostRows);
    context_.length = part.length;
    if (ansilove_ansi(&context_, &options_) != 0 || context_.png.buffer == nullptr) return std::nullopt;
    Picture picture;
    picture.png.assign(reinterpret_cast<const char*>(context_.png.buffer), static_cast<std::size_t>(context_.png.length));
    if (picture.png.size() < kSizeAt + 8) return std::nullopt;
    picture.width = BigEndianAt(picture.png, kSizeAt);
    picture.height = BigEndianAt(picture.png, kSizeAt + 4);
    picture.cut = part.cut;
    return picture;
  }

 private:
  ansilove_ctx context_{};
  ansilove_options options_{};
};

}  // namespace

std::optional<Picture> DrawScreen(const std::string& hostPath, bool iceColours) {
  return Drawing().Of(hostPath, iceColours);
}

// libansilove reads files only: the text goes to an anonymous file in memory, named through
// /proc, which vanishes with its descriptor.
std::optional<Picture> DrawAnsiText(std::string_view ansi, bool iceColours) {
  const int fd = memfd_create("skorvel-screen", MFD_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<Picture> picture;
  if (dos::WriteAll(fd, ansi) == 0) picture = DrawScreen("/proc/self/fd/" + std::to_string(fd), iceColours);
  ::close(fd);
  return picture;
}

}  // namespace skorvel::gallery
