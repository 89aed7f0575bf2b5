#pragma once
// What a main window offers for a disc named from outside the window: on the
// command line of the program, or handed over by a second start. The window
// opens it as if the user had chosen it from its source menu.
#include <string>

namespace tarn {

class DiscOpenTarget {
 public:
  virtual ~DiscOpenTarget() = default;
  // `disc` is a VIDEO_TS folder, the folder holding one, an ISO image or an
  // optical device node, as the user typed it.
  virtual void OpenDisc(const std::string& disc) = 0;
};

}  // namespace tarn
