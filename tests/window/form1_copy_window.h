#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "support/qt/form1_harness.h"
#include "support/temp_dir.h"
#include "window/path_list_view.h"

namespace duplora::testing {

// The shown window with a plan made the way a person makes it, ready for "Start Copying",
// and a temporary folder for the files of the run.
class CopyWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    form = &h.Load();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    h.ui.calls.clear();
  }

  // The plan: every source into every destination, with levels kept.
  void Plan(const std::vector<std::string>& sources, const std::vector<std::string>& destinations,
            const char* levels = "0") {
    form->ListView1()->AppendMany(sources);
    form->ListView2()->AppendMany(destinations);
    form->Text1()->setText(QString::fromUtf8(levels));
    form->CorrelateListviewsWrapper();
  }

  void Start() { QTest::mouseClick(form->PushButton2(), Qt::LeftButton); }

  Form1Harness h;
  Form1* form = nullptr;
  TempDir tmp;
};

}  // namespace duplora::testing
