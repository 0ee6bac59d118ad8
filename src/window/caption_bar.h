#pragma once

#include <QProgressBar>

namespace duplora {

// The progress bar whose caption is its format text shown as it is: QProgressBar would
// put numbers in place of "%p", "%v" and "%m", and a file name may hold them.
class CaptionBar : public QProgressBar {
 public:
  using QProgressBar::QProgressBar;
  QString text() const override;
};

}  // namespace duplora
