// The page's layout. Per variant a cell with one figure per format, each drawn by libansilove
// (Avatar through SKORVEL's reader), with its SAUCE credits; a format that is not there says so.
#include "gallery/gallery_page.h"

#include <optional>

#include "check/problems.h"
#include "check/site_files.h"
#include "convert/ansi_writer.h"
#include "convert/avatar_reader.h"
#include "convert/sauce_record.h"
#include "gallery/page_text.h"
#include "gallery/screen_picture.h"
#include "run/number_text.h"
#include "run/text.h"

namespace skorvel::gallery {
namespace {

using check::EntryCheck;
using check::Holding;
using check::ScreenFormat;

constexpr std::string_view kStyle =
    "body{font-family:sans-serif;background:#222;color:#ddd}"
    "table{border-collapse:collapse}td,th{border:1px solid #555;padding:6px;vertical-align:top;text-align:left}"
    "figure{margin:0 0 6px 0}figcaption{font-size:small}img{display:block;image-rendering:pixelated}"
    ".missing{width:640px;padding:8px;background:#400;color:#fcc}"
    "pre.avatar{width:640px;margin:0;background:#000;color:#ccc;font-size:12px;overflow:hidden}"
    ".live{outline:3px solid #4c4}.next{outline:3px dashed #fc4}.never{opacity:.6}"
    ".mark{display:inline-block;padding:1px 6px;margin-right:4px;border-radius:3px;color:#000}"
    ".mark.live{background:#4c4}.mark.next{background:#fc4}.mark.never{background:#aaa}";

std::string Number(int value) { return NumberText(static_cast<float>(value)); }

std::string Attribute(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + HtmlText(value) + "\"";
}

// The format without its dot, as the page's classes and data attributes name it.
std::string FormatKey(const ScreenFormat& format) { return format.extension.substr(1); }

std::string MissingFigure(const std::string& name, const std::string& note) {
  return "<div class=\"missing\">" + HtmlText(name) + " is missing" + (note.empty() ? "" : ": " + HtmlText(note)) +
         "</div>";
}

// The design's own credits from its SAUCE record: "Title" by Author / Group.
std::string SauceLine(const convert::SauceRecord& sauce) {
  std::string line = sauce.title.empty() ? "untitled" : "\"" + sauce.title + "\"";
  if (!sauce.author.empty()) line += " by " + sauce.author;
  if (!sauce.group.empty()) line += " / " + sauce.group;
  return line;
}

// One format of one variant (or of the default screen): the picture, the text, or "missing".
std::string Figure(const ScreenFormat& format, const std::string& file, bool live, const std::string& missingNote) {
  const std::string name = LastPart(file);
  std::string html = "<figure class=\"screen" + std::string(live ? " live" : "") + "\"" +
                     Attribute("data-format", FormatKey(format)) + Attribute("data-file", name);
  const bool present = !file.empty() && check::IsPresent(file);
  if (!present) return html + Attribute("data-missing", "yes") + ">" + MissingFigure(name, missingNote) + "</figure>";
  // Avatar, which libansilove cannot read, goes through SKORVEL's own reader and its ANSI.
  const std::string bytes = check::BytesOf(file).value_or("");
  const convert::DesignBytes design = convert::SplitDesign(bytes);
  const bool ice = design.sauce && design.sauce->iceColours;
  const bool avatar = format.extension == ".avt";
  const std::optional<Picture> picture =
      avatar ? DrawAnsiText(convert::AnsiOfScreen(convert::ReadAvatarScreen(design.body)), ice)
             : DrawScreen(check::HostPathOf(file), ice);
  std::string caption = HtmlText(name) + (avatar ? " (Avatar, drawn through SKORVEL's reader)" : "");
  if (design.sauce) caption += "<br>" + HtmlText(SauceLine(*design.sauce));
  if (!picture && avatar)
    return html + "><pre class=\"avatar\">" + HtmlText(AvatarText(bytes)) + "</pre><figcaption>" + caption +
           "</figcaption></figure>";
  if (!picture) return html + ">" + MissingFigure(name, "libansilove cannot draw it") + "</figure>";
  return html + Attribute("data-width", Number(picture->width)) + Attribute("data-height", Number(picture->height)) +
         "><img" + Attribute("alt", name) + Attribute("width", Number(picture->width)) +
         Attribute("height", Number(picture->height)) + " src=\"data:image/png;base64," + Base64(picture->png) +
         "\"><figcaption>" + caption + "</figcaption></figure>";
}

std::string Marks(bool live, bool next, bool never, const std::string& clockNote) {
  std::string html = "<div class=\"marks\">";
  if (live) html += "<span class=\"mark live\">live</span>";
  if (next) html += "<span class=\"mark next\">next</span>";
  if (never) html += "<span class=\"mark never\">never shown</span>";
  if (!clockNote.empty()) html += "<span class=\"clock\">" + HtmlText(clockNote) + "</span>";
  return html + "</div>";
}

std::string VariantCell(const EntryCheck& entry, int index) {
  const check::Variant& variant = entry.variants[static_cast<std::size_t>(index)];
  const ScreenFormat& ansi = entry.formats.front();
  const bool live = ansi.now == Holding::kVariant && ansi.nowVariant == index;
  const bool next = entry.rotation && ansi.nextVariant == index;
  const std::string clockNote = !entry.rotation && variant.chosen ? "drawn by the clock" : "";
  std::string html = "<td class=\"variant" + std::string(live ? " live" : "") + (next ? " next" : "") +
                     (variant.chosen ? "" : " never") + "\"" + Attribute("data-variant", variant.name) + ">" +
                     Marks(live, next, !variant.chosen, clockNote);
  for (const ScreenFormat& format : entry.formats) {
    const std::string& file = format.variantFiles[static_cast<std::size_t>(index)];
    const std::string named = file.empty() ? variant.name + format.extension : file;
    const bool formatLive = format.now == Holding::kVariant && format.nowVariant == index;
    std::string note;
    if (format.extension == ".asc") note = "a run copies " + LastPart(format.defaultName) + " instead";
    if (format.extension == ".avt") note = "a run leaves the Avatar screen as it was";
    // A format missing beside the design's ANSI file can be made from it.
    if (format.extension != ".ans" && !entry.formats.front().variantFiles[static_cast<std::size_t>(index)].empty())
      note += "; make it with skorvel-convert";
    if (format.extension == ".ans") note = "a run leaves all the entry's screens as they were";
    html += Figure(format, named, formatLive, note);
  }
  return html + "</td>";
}

// The ASCII format's default screen, which stands in for every ASCII variant that is missing:
// shown where it is there or where a variant needs it.
std::string DefaultCell(const EntryCheck& entry) {
  for (const ScreenFormat& format : entry.formats) {
    if (format.extension != ".asc") continue;
    bool needed = format.defaultPresent;
    for (std::size_t i = 0; i < entry.variants.size(); ++i)
      needed = needed || (entry.variants[i].chosen && format.variantFiles[i].empty());
    if (!needed) return {};
    const bool live = format.now == Holding::kDefault;
    const bool next = entry.rotation && !format.nextSource.empty() && format.nextVariant < 0;
    return "<td class=\"variant default" + std::string(live ? " live" : "") + (next ? " next" : "") + "\"" +
           Attribute("data-variant", LastPart(format.defaultName)) + ">" + Marks(live, next, false, "") +
           Figure(format, format.defaultName, live, "the ASCII screen stays as it was") + "</td>";
  }
  return {};
}

std::string NowText(const EntryCheck& entry, const ScreenFormat& format) {
  const std::string output = LastPart(format.outputName);
  switch (format.now) {
    case Holding::kMissing: return output + ": missing";
    case Holding::kVariant: return output + ": " + entry.variants[static_cast<std::size_t>(format.nowVariant)].name;
    case Holding::kDefault: return output + ": " + LastPart(format.defaultName);
    case Holding::kDiffers: break;
  }
  return output + ": differs from every variant";
}

std::string EntryRow(const EntryCheck& entry) {
  std::string html = "<tr class=\"entry\"" + Attribute("data-position", Number(entry.position)) +
                     Attribute("data-input", entry.inputName) + Attribute("data-output", entry.outputName) + "><th>" +
                     Number(entry.position) + ". " + HtmlText(entry.inputName) + " &rarr; " +
                     HtmlText(entry.outputName);
  for (const ScreenFormat& format : entry.formats) html += "<br>" + HtmlText(NowText(entry, format));
  if (entry.count == 0) html += "<br>no variants: a run ends here";
  html += "</th>";
  for (std::size_t i = 0; i < entry.variants.size(); ++i) html += VariantCell(entry, static_cast<int>(i));
  return html + DefaultCell(entry) + "</tr>";
}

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
                     "<span class=\"mark next\">next</span> the one the next run installs.</p>\n<table>\n";
  for (const EntryCheck& entry : check.entries) html += EntryRow(entry) + "\n";
  html += "</table>\n<h2>Problems</h2>\n<ul class=\"problems\">";
  for (const std::string& problem : check.problems) html += "<li>" + HtmlText(problem) + "</li>";
  if (check.problems.empty()) html += "<li>none</li>";
  return html + "</ul>\n</body></html>\n";
}

}  // namespace skorvel::gallery
