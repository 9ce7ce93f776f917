// The page's layout. Per variant a cell with one figure per format, each drawn by libansilove
// (Avatar through SKORVEL's reader) with its SAUCE credits, a missing ASCII screen as the default
// screen a run copies for it; any other format that is not there says so.
#include "gallery/gallery_page.h"

#include <optional>

#include "check/problems.h"
#include "check/site_files.h"
#include "convert/ansi_writer.h"
#include "convert/avatar_reader.h"
#include "text/sauce_record.h"
#include "dos/host_path.h"
#include "gallery/page_text.h"
#include "gallery/screen_picture.h"
#include "gallery/screen_rows.h"
#include "text/number_text.h"
#include "text/text.h"

namespace skorvel::gallery {
namespace {

using check::EntryCheck;
using check::Holding;
using check::ScreenFormat;

constexpr std::string_view kStyle =
    // The cells wrap to the window's width, as many side by side as fit: a screen is 640 pixels
    // wide, and an entry may have many designs. Long names break rather than widen the page.
    "body{font-family:sans-serif;background:#222;color:#ddd;overflow-wrap:anywhere}"
    ".entry{border-top:1px solid #555;padding:6px 0}.head{font-weight:bold;margin-bottom:6px}"
    ".variants{display:flex;flex-wrap:wrap;gap:8px;align-items:flex-start}"
    ".variant{border:1px solid #555;padding:6px;max-width:100%;box-sizing:border-box}"
    "figure{margin:0 0 6px 0}figcaption{font-size:small;max-width:640px}"
    "img{display:block;image-rendering:pixelated;max-width:100%;height:auto}"
    ".missing,.full,pre.avatar{width:640px;max-width:100%;box-sizing:border-box}"
    ".missing{padding:8px;background:#400;color:#fcc}.full{padding:8px;background:#333}"
    "pre.avatar{margin:0;background:#000;color:#ccc;font-size:12px;overflow:hidden}"
    ".cut{color:#fc4}.live{outline:3px solid #4c4}.next{outline:3px dashed #fc4}.never{opacity:.6}"
    ".mark{display:inline-block;padding:1px 6px;margin-right:4px;border-radius:3px;color:#000}"
    ".mark.live{background:#4c4}.mark.next{background:#fc4}.mark.never{background:#aaa}";

// Begins with a blank, so that calls can be strung together inside an open tag. Only the value
// passes through HtmlText; the name is written as it is and must be a plain attribute name.
std::string Attribute(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + HtmlText(value) + "\"";
}

// The format without its dot, as the page's classes and data attributes name it.
std::string FormatKey(const ScreenFormat& format) { return format.extension.substr(1); }

// The colon comes only with a note: "LOGO3.ANS is missing", or the same followed by ": " and what
// a run does about it.
std::string MissingFigure(const std::string& name, const std::string& note) {
  return "<div class=\"missing\">" + HtmlText(name) + " is missing" + (note.empty() ? "" : ": " + HtmlText(note)) +
         "</div>";
}

// Under a screen longer than the page draws: the page's memory is bounded by the row, whatever
// the site holds.
std::string CutNote(bool cut) {
  if (!cut) return {};
  return "<br><span class=\"cut\">cut: only its first " + NumberText(kMostRows) +
         " rows are shown; the screen goes on below</span>";
}

// The bytes the page gives its pictures and Avatar texts in all: each is bounded by its rows, and
// the page by this, so that however many designs a site holds, the page and the drawing under
// way stay well under 100 MB of memory.
constexpr std::size_t kPageRoom = std::size_t{24} << 20;

// What is left of kPageRoom while the page is made.
struct Room {
  std::size_t left = kPageRoom;
};

std::string FullFigure(const std::string& name) {
  return "<div class=\"full\">" + HtmlText(name) + " is not shown: the page holds " +
         NumberText(static_cast<int>(kPageRoom >> 20)) +
         " MB of pictures already (skorvel --check tells every variant)</div>";
}

// A file that is there as the host spells it (LOGO1.ANS), the name a sysop finds on disk; one
// that is not, as a run names it.
std::string ShownName(dos::RunDrives& drives, const std::string& dosName, bool present) {
  return present ? std::string(dos::HostNameOf(check::HostPathOf(drives, dosName))) : LastPart(dosName);
}

// A figure of the default ASCII screen in a variant's cell, which a run copies in place of the
// variant's own missing ASCII screen.
struct StandIn {
  bool is = false;
  std::string note;  // after the name in the caption
};

// One format of one variant (or of the default screen): the picture, the text, or "missing".
std::string Figure(dos::RunDrives& drives, const ScreenFormat& format, const std::string& file, bool live,
                   const std::string& missingNote, Room& room, const StandIn& standIn = {}) {
  const bool present = !file.empty() && check::IsPresent(drives, file);
  const std::string name = ShownName(drives, file, present);
  std::string html = "<figure class=\"screen" + std::string(live ? " live" : "") + "\"" +
                     Attribute("data-format", FormatKey(format)) + Attribute("data-file", name) +
                     (standIn.is ? Attribute("data-stand-in", "yes") : "");
  std::string caption = HtmlText(name) + (standIn.note.empty() ? "" : " (" + HtmlText(standIn.note) + ")");
  if (!present) return html + Attribute("data-missing", "yes") + ">" + MissingFigure(name, missingNote) + "</figure>";
  if (room.left == 0) return html + ">" + FullFigure(name) + "</figure>";
  // Avatar, which libansilove cannot read, goes through SKORVEL's own reader and its ANSI.
  const std::string bytes = check::BytesOf(drives, file).value_or("");
  const DesignBytes design = SplitDesign(bytes);
  const bool ice = design.sauce && design.sauce->iceColours;
  const bool avatar = format.extension == ".avt";
  const std::optional<Picture> picture =
      avatar ? DrawAnsiText(convert::AnsiOfScreen(convert::ReadAvatarScreen(design.body)), ice)
             : DrawScreen(check::HostPathOf(drives, file), ice);
  if (avatar) caption += " (Avatar, drawn through SKORVEL's reader)";
  if (design.sauce) caption += "<br>" + HtmlText(CreditsOf(*design.sauce));
  std::string shown;
  if (picture) {
    shown = Attribute("data-width", NumberText(picture->width)) + Attribute("data-height", NumberText(picture->height)) +
            "><img" + Attribute("alt", name) + Attribute("width", NumberText(picture->width)) +
            Attribute("height", NumberText(picture->height)) + " src=\"data:image/png;base64," + Base64(picture->png) +
            "\"><figcaption>" + caption + CutNote(picture->cut) + "</figcaption>";
  } else if (avatar) {
    const ScreenText text = AvatarText(bytes, kMostRows);
    shown = "><pre class=\"avatar\">" + HtmlText(text.text) + "</pre><figcaption>" + caption + CutNote(text.cut) +
            "</figcaption>";
  } else {
    return html + ">" + MissingFigure(name, "libansilove cannot draw it") + "</figure>";
  }
  if (shown.size() > room.left) {
    room.left = 0;
    return html + ">" + FullFigure(name) + "</figure>";
  }
  room.left -= shown.size();
  return html + shown + "</figure>";
}

// The marks are independent: a design can be live and next at once, as when a rotation comes round
// to the same one. With no mark and no note the empty block is still written.
std::string Marks(bool live, bool next, bool never, const std::string& clockNote) {
  std::string html = "<div class=\"marks\">";
  if (live) html += "<span class=\"mark live\">live</span>";
  if (next) html += "<span class=\"mark next\">next</span>";
  if (never) html += "<span class=\"mark never\">never shown</span>";
  if (!clockNote.empty()) html += "<span class=\"clock\">" + HtmlText(clockNote) + "</span>";
  return html + "</div>";
}

std::string VariantCell(dos::RunDrives& drives, const EntryCheck& entry, int index, Room& room) {
  const check::Variant& variant = entry.variants[static_cast<std::size_t>(index)];
  const ScreenFormat& ansi = entry.formats.front();
  const bool live = ansi.now == Holding::kVariant && ansi.nowVariant == index;
  const bool next = entry.rotation && ansi.nextVariant == index;
  const std::string clockNote = !entry.rotation && variant.chosen ? "drawn by the clock" : "";
  std::string html = "<div class=\"variant" + std::string(live ? " live" : "") + (next ? " next" : "") +
                     (variant.chosen ? "" : " never") + "\"" + Attribute("data-variant", variant.name) + ">" +
                     Marks(live, next, !variant.chosen, clockNote);
  for (const ScreenFormat& format : entry.formats) {
    const std::string& file = format.variantFiles[static_cast<std::size_t>(index)];
    const std::string named = file.empty() ? variant.name + format.extension : file;
    const bool formatLive = format.now == Holding::kVariant && format.nowVariant == index;
    const bool ascii = format.extension == ".asc";
    if (ascii && file.empty() && format.defaultPresent) {
      // What a caller of this design sees in ASCII: the default screen, no missing file.
      const StandIn standIn{true, "the entry's default ASCII screen, which a run copies for " + variant.name +
                                      "; skorvel-convert makes the design's own"};
      html += Figure(drives, format, format.defaultName, live && format.now == Holding::kDefault, "", room, standIn);
      continue;
    }
    std::string note;
    if (ascii) note = "a run copies " + LastPart(format.defaultName) + " instead, which is missing too";
    if (format.extension == ".avt") note = "a run leaves the Avatar screen as it was";
    // A format missing beside the design's ANSI file can be made from it.
    if (format.extension != ".ans" && !entry.formats.front().variantFiles[static_cast<std::size_t>(index)].empty())
      note += "; make it with skorvel-convert";
    if (format.extension == ".ans") note = "a run leaves all the entry's screens as they were";
    html += Figure(drives, format, named, formatLive, note, room);
  }
  return html + "</div>";
}

// The ASCII format's default screen, which stands in for every ASCII variant that is missing:
// shown where it is there or where a variant needs it.
std::string DefaultCell(dos::RunDrives& drives, const EntryCheck& entry, Room& room) {
  for (const ScreenFormat& format : entry.formats) {
    if (format.extension != ".asc") continue;
    bool needed = format.defaultPresent;
    for (std::size_t i = 0; i < entry.variants.size(); ++i)
      needed = needed || (entry.variants[i].chosen && format.variantFiles[i].empty());
    if (!needed) return {};
    const bool live = format.now == Holding::kDefault;
    const bool next = entry.rotation && !format.nextSource.empty() && format.nextVariant < 0;
    return "<div class=\"variant default" + std::string(live ? " live" : "") + (next ? " next" : "") + "\"" +
           Attribute("data-variant", LastPart(format.defaultName)) + ">" + Marks(live, next, false, "") +
           Figure(drives, format, format.defaultName, live, "the ASCII screen stays as it was", room) + "</div>";
  }
  return {};
}

std::string NowText(dos::RunDrives& drives, const EntryCheck& entry, const ScreenFormat& format) {
  const std::string output = ShownName(drives, format.outputName, format.outputPresent);
  switch (format.now) {
    case Holding::kMissing: return output + ": missing";
    case Holding::kVariant: return output + ": " + entry.variants[static_cast<std::size_t>(format.nowVariant)].name;
    case Holding::kDefault: return output + ": " + LastPart(format.defaultName);
    case Holding::kDiffers: break;
  }
  return output + ": differs from every variant";
}

// Appended to the page in place: a row may hold most of the page's pictures, and a copy of it
// would double the memory the page takes.
void AppendEntryRow(dos::RunDrives& drives, std::string& html, const EntryCheck& entry, Room& room) {
  html += "<section class=\"entry\"" + Attribute("data-position", NumberText(entry.position)) +
                     Attribute("data-input", entry.inputName) + Attribute("data-output", entry.outputName) + "><div class=\"head\">" +
                     NumberText(entry.position) + ". " + HtmlText(entry.inputName) + " &rarr; " +
                     HtmlText(entry.outputName);
  for (const ScreenFormat& format : entry.formats) html += "<br>" + HtmlText(NowText(drives, entry, format));
  if (entry.count == 0) html += "<br>no variants: a run ends here";
  html += "</div><div class=\"variants\">";
  for (std::size_t i = 0; i < entry.variants.size(); ++i) html += VariantCell(drives, entry, static_cast<int>(i), room);
  html += DefaultCell(drives, entry, room);
  html += "</div></section>\n";
}

// Returned as plain text; GalleryPage passes it through HtmlText in both places where it is used.
std::string Title(const check::SiteCheck& check) {
  const RunContext& context = check.context;
  return "Designs of " + (context.nodeMode ? "node " + context.nodeSuffix : std::string("the single node")) + " - " +
         context.siteInfo.systemName;
}

}  // namespace

std::string GalleryPage(const check::SiteCheck& check) {
  const RunContext& context = check.context;
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
                     HtmlText(Title(check)) + "</title><style>" + std::string(kStyle) + "</style></head><body>\n<h1>" +
                     HtmlText(Title(check)) + "</h1>\n<p>Control file " + HtmlText(check.controlFile) +
                     "; text files " + HtmlText(context.textPath) + "; " +
                     (context.cycle ? "rotation" : "a draw by the clock") +
                     ". <span class=\"mark live\">live</span> the design the screen holds now, " +
                     "<span class=\"mark next\">next</span> the one the next run installs.</p>\n";
  // Room for the pictures and the text around them at once, not grown by doubling.
  html.reserve(kPageRoom + (std::size_t{1} << 20));
  Room room;
  for (const EntryCheck& entry : check.entries) AppendEntryRow(context.drives, html, entry, room);
  html += "<h2>Problems</h2>\n<ul class=\"problems\">";
  for (const std::string& problem : check.problems) html += "<li>" + HtmlText(problem) + "</li>";
  if (check.problems.empty()) html += "<li>none</li>";
  html += "</ul>\n</body></html>\n";
  return html;
}

}  // namespace skorvel::gallery
