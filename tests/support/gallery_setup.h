#pragma once
// What the galleries (programs that show one dialog with the skin, as the
// program shows it, to be looked at and photographed under a virtual
// display) share: `gallery NAME [PROGRAM_FOLDER]`, the skin loaded from the
// program folder (a gallery without it still shows its dialog, and says
// why the skin is missing).
#include <QApplication>
#include <cstdio>
#include <string>

#include "platform/paths.h"
#include "ui/qt/widgets/skin.h"

namespace tarn {

struct GalleryArguments {
  std::string name;    // what to show
  std::string folder;  // the program folder with the skin and the data
};

// Reads NAME (`defaultName` when missing) and PROGRAM_FOLDER (the gallery's
// own folder when missing) and loads the skin into `app` from the folder.
inline GalleryArguments StartGallery(QApplication& app, int argc, char** argv, const char* defaultName) {
  GalleryArguments arguments{argc > 1 ? argv[1] : defaultName, argc > 2 ? argv[2] : platform::ProgramFolder()};
  std::string error;
  if (!qt::LoadSkin(app, arguments.folder, &error)) std::fprintf(stderr, "%s\n", error.c_str());
  return arguments;
}

}  // namespace tarn
