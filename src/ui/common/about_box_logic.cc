/*
 * Builds the about box's texts from the program folder's link info. A missing "Version" shows a
 * message box and leaves only "Version ", with empty home page and support.
 */
#include "ui/common/about_box_logic.h"

#include "app/link_info.h"
#include "app/log_message_box.h"

namespace tarn {

AboutBoxTexts ReadAboutBoxTexts(const std::string& programFolder) {
  AboutBoxTexts texts;
  const auto version = TryReadLinkInfo(programFolder, "Version");
  if (!version) {
    ShowMessageBox(LinkMissingText(programFolder));
    texts.version = "Version ";
    return texts;
  }
  texts.version = "Version " + *version;
  // Entries missing from the link info become empty strings.
  texts.homePage = TryReadLinkInfo(programFolder, "Home page").value_or("");
  texts.support = TryReadLinkInfo(programFolder, "Support").value_or("");
  return texts;
}

}  // namespace tarn
