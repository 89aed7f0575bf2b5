#pragma once
// The information dialog of a failed start-up check (templates 163 and
// 211): what is missing, and a link to the maker's download page from
// "link.ini".
#include <QDialog>
#include <string>

#include "ui/app/runtime_checks.h"

namespace tarn::qt {

class RuntimeProblemDialog : public QDialog {
  Q_OBJECT

 public:
  RuntimeProblemDialog(const RuntimeProblem& problem, const std::string& programFolder, QWidget* parent = nullptr);
};

}  // namespace tarn::qt
