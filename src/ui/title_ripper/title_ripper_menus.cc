/*
 * Builds the title ripper's popup menus as MenuItem trees and maps the DVD menu's command ids back
 * to playback calls. Small builders make command, disabled, separator and submenu items. Numbered
 * and Named turn a count or a name list into consecutive ids with the current entry checked,
 * capped so each id stays inside a range IsDvdMenuCommand accepts. An id chosen from the DVD menu
 * can be tested with IsDvdMenuCommand and passed to RunDvdMenuCommand, which does nothing while no
 * disc is open.
 */
#include "ui/title_ripper/title_ripper_menus.h"

#include <string>

#include "ui/ripper_commands.h"

namespace tarn {
namespace {

MenuItem Item(int id, std::string text, bool checked = false) {
  MenuItem item;
  item.id = id;
  item.text = std::move(text);
  item.checked = checked;
  return item;
}

// Placeholders are disabled, so their ids (one below each list's first id, such as 1200 for
// titles) cannot be chosen, and they lie outside every range IsDvdMenuCommand accepts.
MenuItem Placeholder(int id, std::string text) {
  MenuItem item = Item(id, std::move(text));
  item.enabled = false;
  return item;
}

// A submenu keeps id 0, marking it as a container rather than a command.
MenuItem Submenu(std::string text, std::vector<MenuItem> children) {
  MenuItem item;
  item.text = std::move(text);
  item.children = std::move(children);
  return item;
}

MenuItem Separator() {
  MenuItem item;
  item.separator = true;
  return item;
}

// The placeholder stays when there is nothing to list.
std::vector<MenuItem> Numbered(int firstId, int maxCount, int count, int current, const char* prefix, int placeholderId,
                               const char* placeholder) {
  // `current` is 1-based: with firstId 1201, count 3 and current 2, the items are 1201 "title 1",
  // 1202 "title 2" (checked) and 1203 "title 3". A count of 0 or less leaves only the placeholder.
  std::vector<MenuItem> items;
  for (int n = 1; n <= count && n <= maxCount; ++n)
    items.push_back(Item(firstId + n - 1, prefix + std::to_string(n), n == current));
  if (items.empty()) items.push_back(Placeholder(placeholderId, placeholder));
  return items;
}

std::vector<MenuItem> Named(int firstId, int maxCount, const std::vector<std::string>& names, int current,
                            int placeholderId, const char* placeholder) {
  // Unlike Numbered, `current` is a 0-based index into names, so -1 checks nothing.
  std::vector<MenuItem> items;
  for (int i = 0; i < static_cast<int>(names.size()) && i < maxCount; ++i)
    items.push_back(Item(firstId + i, names[static_cast<size_t>(i)], i == current));
  if (items.empty()) items.push_back(Placeholder(placeholderId, placeholder));
  return items;
}

bool InRange(int id, int first, int last) { return id >= first && id <= last; }

}  // namespace

bool IsDvdMenuCommand(int id) {
  // The caps DvdMenu passes (100 titles, 100 chapters, 32 subtitles, 8 audio) match these ranges,
  // so every listed entry is accepted; Next/Previous Chapter, Play/Pause and Stop are not.
  return InRange(id, kCmdFirstChapter, kCmdFirstChapter + 99) || InRange(id, kCmdFirstTitle, kCmdFirstTitle + 99) ||
         InRange(id, kCmdTitleMenu, kCmdChapterMenu) || id == kCmdShowSubtitle ||
         InRange(id, kCmdFirstSubtitle, kCmdFirstSubtitle + 31) || InRange(id, kCmdFirstAudio, kCmdFirstAudio + 7);
}

void RunDvdMenuCommand(int id, IRipperPlayback& playback, bool recording) {
  if (!playback.IsOpen()) return;
  if (InRange(id, kCmdFirstTitle, kCmdFirstTitle + 99)) {
    // Ids map back to 1-based numbers: 1201 plays title 1, and 1100 plays chapter 1.
    playback.PlayTitle(id - (kCmdFirstTitle - 1));
  } else if (InRange(id, kCmdFirstChapter, kCmdFirstChapter + 99)) {
    playback.PlayChapter(id - (kCmdFirstChapter - 1));
  } else if (InRange(id, kCmdTitleMenu, kCmdChapterMenu)) {
    // The six disc-menu commands become menu numbers 2 to 7: 32777 gives 2, 32782 gives 7.
    if (!recording) playback.ToggleMenu(id - kCmdTitleMenu + 2);
  } else if (id == kCmdShowSubtitle) {
    // The item toggles: it shows subtitles when the disc state says they are hidden, and hides
    // them otherwise.
    playback.ShowSubtitle(!playback.MenuState().subtitlesShown);
  } else if (InRange(id, kCmdFirstAudio, kCmdFirstAudio + 7)) {
    // Streams are 0-based: 32901 selects audio stream 0.
    playback.SelectAudioStream(id - kCmdFirstAudio);
  } else if (InRange(id, kCmdFirstSubtitle, kCmdFirstSubtitle + 31)) {
    playback.SelectSubtitleStream(id - kCmdFirstSubtitle);
  }
}

std::vector<MenuItem> SourceMenu(const std::vector<DriveMenuItem>& drives) {
  std::vector<MenuItem> items;
  // Each drive keeps its own command id and text; an empty drive list gives an empty menu.
  for (const DriveMenuItem& d : drives) items.push_back(Item(d.command, d.text));
  return items;
}

std::vector<MenuItem> GridMenu() {
  return {Item(kCmdEditRangeMenu, "Edit Start&&End Position"), Item(kCmdMovieTitle, "Set Movie Title..."), Separator(),
          Item(kCmdCheckAll, "Check All"), Item(kCmdUncheckAll, "Uncheck All")};
}

std::vector<MenuItem> DvdMenu(const DiscMenuState& disc, int domain) {
  std::vector<MenuItem> titles =
      Numbered(kCmdFirstTitle, 100, disc.titleCount, disc.currentTitle, "title ", kCmdFirstTitle - 1, "No Title");
  std::vector<MenuItem> chapters;
  // Outside the title domain, no chapters are listed, only the disabled placeholder.
  if (domain == kTitleDomain)
    chapters = Numbered(kCmdFirstChapter, 100, disc.chapterCount, disc.currentChapter, "charpter ",
                        kCmdFirstChapter - 1, "No Charpter");
  else
    chapters.push_back(Placeholder(kCmdFirstChapter - 1, "No Charpter"));

  std::vector<MenuItem> navigation = {
      Item(kCmdNextChapter, "Next Chapter"),
      Item(kCmdPrevChapter, "Previous Chapter"),
      Submenu("Go to", {Submenu("Title...", std::move(titles)), Submenu("Chapter...", std::move(chapters))}),
      Item(kCmdTitleMenu, "Title Menu"),
      Item(kCmdTitleMenu + 1, "Root Menu"),
      Item(kCmdTitleMenu + 2, "Subtitle Menu"),
      Item(kCmdTitleMenu + 3, "Audio Menu"),
      Item(kCmdTitleMenu + 4, "Angle Menu"),
      Item(kCmdChapterMenu, "Chapter Menu"),
  };
  // "Show Subtitle" heads the subtitle submenu, checked from the disc state, followed by the
  // subtitle names or their placeholder.
  std::vector<MenuItem> subtitles = {Item(kCmdShowSubtitle, "Show Subtitle", disc.subtitlesShown)};
  for (MenuItem& item : Named(kCmdFirstSubtitle, 32, disc.subtitleNames, disc.currentSubtitle, kCmdFirstSubtitle - 1,
                              "No Subtitle"))
    subtitles.push_back(std::move(item));

  return {
      Item(kCmdPlayPauseItem, "Play/Pause"),
      Item(kCmdStopMenu, "Stop"),
      Submenu("Navigation", std::move(navigation)),
      Submenu("Audio Language",
              Named(kCmdFirstAudio, 8, disc.audioNames, disc.currentAudio, kCmdFirstAudio - 1, "No Audio")),
      Submenu("Subtitle Language", std::move(subtitles)),
  };
}

}  // namespace tarn
