#pragma once
// The about box (template 100, "About Tarn Orvane"): the application icon,
// "Version %s" (1505) from "link.ini", the links "Home page" (1509) and
// "Technical support" (1507) to the addresses the same file names, and OK.
#include <QDialog>
#include <string>

namespace tarn::qt {

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  AboutBox(const std::string& programFolder, QWidget* parent);
};

}  // namespace tarn::qt
