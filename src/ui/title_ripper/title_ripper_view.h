#pragma once
// What the title ripper window's logic needs of its widgets beyond the
// batch's view: the lists and fields, the slider, popup menus, pickers and
// the help buttons' targets. The Qt window implements it; tests record the
// calls and answer for the user.
#include <string>
#include <vector>

#include "app/user_messages.h"
#include "ui/ripper_view.h"

namespace tarn {

struct CropRect;
struct MovieEditorRange;

// Control ids of the window; the widgets carry them as object names.
enum TitleRipperControl : int {
  kIdGrid = 1000,
  kIdSourceMenu = 1001,
  kIdEditRange = 1003,
  kIdAbout = 1004,
  kIdHelp = 1005,
  kIdHome = 1006,
  kIdSwitch = 1010,
  kIdStartNow = 1012,
  kIdProfileButton = 1021,
  kIdPlay = 1023,
  kIdPreviewStop = 1024,
  kIdTimeText = 1025,
  kIdSlider = 1026,
  kIdOutputFolder = 1029,
  kIdOpenOutputFolder = 1030,
  kIdCustomize = 1031,
  kIdQuickSettings = 1032,
  kIdAspect = 1036,
  kIdAudio = 1040,
  kIdSubtitle = 1042,
  kIdAngle = 1044,
  kIdCrop = 1048,
  kIdVideoPane = 1050,
  kIdShutdown = 1579,
  kIdThreads = 1604,
  kIdBlackPane = 1607,
};

// Commands of the menus (the buttons' commands are their control ids).
enum TitleRipperCommand : int {
  kCmdEditRangeMenu = 222,
  kCmdMovieTitle = 223,
  kCmdCheckAll = 224,
  kCmdUncheckAll = 225,
  kCmdPlayPause = 1056,
  kCmdFirstChapter = 1100,  // 1100..1199: chapter id - 1099
  kCmdFirstTitle = 1201,    // 1201..1300: title id - 1200
  kCmdNextChapter = 32774,
  kCmdPrevChapter = 32775,
  kCmdTitleMenu = 32777,  // .. 32782 chapter menu: disc menus 2..7
  kCmdChapterMenu = 32782,
  kCmdPlayPauseItem = 32783,
  kCmdShowSubtitle = 32789,
  kCmdFirstSubtitle = 32801,  // 32801..32832
  kCmdFirstAudio = 32901,     // 32901..32908
};

// One item of a popup menu: a command (id > 0), a separator, or a submenu
// (children, id 0). Placeholders are disabled items.
struct MenuItem {
  int id = 0;
  std::string text;
  bool checked = false;
  bool enabled = true;
  bool separator = false;
  std::vector<MenuItem> children;
};

// Where a popup opens.
enum class MenuAnchor {
  kSourceButton,  // the lower-left corner of the source button
  kCursor,        // the mouse position
  kGridCorner,    // the grid's top-left corner + (5, 5)
};

class TitleRipperView : public ITitleRipperView {
 public:
  // The profile button: the current profile's short description and icon.
  virtual void SetProfileButton(const std::string& text, int icon) = 0;
  // The quick-setting list; `enable` 0 disables it, 1 enables it, -1 leaves it.
  virtual void SetQuickSettings(const std::vector<std::string>& names, int selected, int enable) = 0;
  // The drop-down lists 1036, 1040, 1042, 1044 and 1604.
  virtual void SetList(int id, const std::vector<std::string>& items, int selected) = 0;
  virtual void SetShutdownChecked(bool checked) = 0;
  virtual void SetOutputFolderText(const std::string& folder) = 0;
  virtual std::string OutputFolderText() const = 0;

  // Shows the menu and returns the chosen command, 0 when none was chosen.
  virtual int ShowMenu(const std::vector<MenuItem>& items, MenuAnchor anchor) = 0;
  // A folder picker; the empty text when cancelled.
  virtual std::string PickFolder(const std::string& title, const std::string& start) = 0;

  // Opens the folder in the file browser; the platform's result (true when
  // it opened).
  virtual bool OpenOutputFolder(const std::string& folder) = 0;
  virtual void ShowAbout() = 0;
  // The profile customisation dialog, modal; true when it ended with OK.
  virtual bool RunCustomizeDialog() = 0;
  virtual void OpenHelp(const std::string& page) = 0;
  virtual void OpenWebPage(const std::string& address) = 0;
  // The window ends (after a switch to the other main window).
  virtual void EndWindow() = 0;

  // The crop editor for one row, run modally: the row's rectangle (x, y,
  // width, height; all 0 for none), the source folder and the 1-based title.
  // True on OK with the rectangle in `result`; a view without the editor
  // answers false.
  virtual bool EditCrop(const CropRect& /*crop*/, const std::string& /*sourceFolder*/, int /*title*/,
                        CropRect* /*result*/) {
    return false;
  }
  // The movie editor for one row, run modally. True on OK with the new
  // start and end in seconds; a view without the editor answers false.
  virtual bool EditRange(const MovieEditorRange& /*range*/, double* /*start*/, double* /*end*/) { return false; }
  // The movie title dialog with the title's current movie title. True on OK
  // with the new one in `title`.
  virtual bool AskMovieTitle(const std::string& /*current*/, std::string* /*title*/) { return false; }
};

}  // namespace tarn
