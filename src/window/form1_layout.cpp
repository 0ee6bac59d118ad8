// The window's controls: kinds, captions, places (in twips), fonts and the designed look.
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "core/messages.h"
#include "window/caption_bar.h"
#include "window/form1.h"
#include "window/form1_geometry.h"
#include "window/form1_summary_text.h"
#include "window/path_list_view.h"
#include "window/twips.h"

namespace duplora {

namespace {

// Names the control after its table entry and sets its geometry from the table, converting each
// twip value to pixels separately.
void Place(QWidget* control, const char* name) {
  const ControlPlace& place = ControlPlaceOf(name);
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(TwipsToPixels(place.left), TwipsToPixels(place.top),
                       TwipsToPixels(place.width), TwipsToPixels(place.height));
}

QFont ArialBold(qreal points) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(points);
  font.setBold(true);
  return font;
}

}  // namespace

// The number is the slot in buttons_. A number below 1, or one past the last slot, gives nullptr.
QPushButton* Form1::PushButton(int number) const {
  if (number < 1 || number >= static_cast<int>(buttons_.size()))
    return nullptr;
  return buttons_[static_cast<std::size_t>(number)];
}

// Builds every control and fills the member pointers, so it must run before any code that uses
// them. The window has a title bar, system menu, minimize and close buttons, but no maximize. Its
// size is fixed at 15960 by 6810 twips, which keeps the table's fixed places valid.
void Form1::CreateControls() {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));
  setFont(ArialBold(kWindowFontPoints));

  const QFont button_font = ArialBold(kButtonFontPoints);
  // The table name is built from the number, so Place aborts if no PushButtonN entry exists. The
  // button is stored in buttons_ at that number.
  auto make_button = [&](int number, const char* caption, QWidget* container) {
    auto* button = new QPushButton(QString::fromUtf8(caption), container);
    button->setFont(button_font);
    Place(button, ("PushButton" + std::to_string(number)).c_str());
    buttons_[static_cast<std::size_t>(number)] = button;
  };
  auto make_frame = [&](const char* name, const char* caption) {
    auto* frame = new QGroupBox(QString::fromUtf8(caption), this);
    Place(frame, name);
    return frame;
  };
  auto make_list = [&](const char* name) {
    auto* list = new PathListView(this);
    Place(list, name);
    return list;
  };

  // In the order of the control table, which is also the tab order.
  make_button(13, Text::kHelp, this);
  list_view1_ = make_list("ListView1");
  list_view1_->SetListToolTip(QString::fromUtf8(Text::kSourceTooltip));
  make_button(1, Text::kAddFiles, this);
  make_button(4, Text::kAddAllFilesInFolder, this);
  make_button(9, Text::kAddFolders, this);
  make_button(14, Text::kLoadSamples, this);
  make_button(8, Text::kLoadListOfFiles, this);
  make_button(6, Text::kClearList, this);
  make_button(17, Text::kRemoveContaining, this);
  make_button(11, Text::kRemoveNotContaining, this);
  list_view2_ = make_list("ListView2");
  list_view2_->SetListToolTip(QString::fromUtf8(Text::kDestinationTooltip));
  make_button(3, Text::kAddFolders, this);
  make_button(5, Text::kAddAllSubfolders, this);
  make_button(10, Text::kLoad, this);
  make_button(7, Text::kClearList, this);

  frame1_ = make_frame("Frame1", Text::kFrame1);
  // Text1 and PushButton12 are children of Frame1, so their table places are read as offsets
  // inside the frame.
  text1_ = new QLineEdit(frame1_);
  Place(text1_, "Text1");
  make_button(12, Text::kHelp, frame1_);

  frame2_ = make_frame("Frame2", Text::kFrame2);
  check1_ = new QCheckBox(QString::fromUtf8(Text::kCheck1), frame2_);
  Place(check1_, "Check1");

  frame4_ = make_frame("Frame4", Text::kFrame4);
  // Summary lines are paths: one line each, scrolled sideways rather than wrapped.
  text4_ = new SummaryTextBox(frame4_);
  Place(text4_, "Text4");
  make_button(15, Text::kCopySummary, frame4_);

  make_button(2, Text::kStartCopying, this);
  // The range 0 to 100 matches the percentage the copy run sets. This format is the idle caption,
  // which the run restores when it ends.
  progress_bar1_ = new CaptionBar(this);
  Place(progress_bar1_, "ProgressBar1");
  progress_bar1_->setRange(0, 100);
  progress_bar1_->setValue(0);
  progress_bar1_->setTextVisible(true);
  progress_bar1_->setAlignment(Qt::AlignCenter);
  progress_bar1_->setFormat(QString::fromUtf8(Text::kProgressBar));

  // The summary list lies below the bottom edge of the fixed-size window: never seen.
  list_view3_ = make_list("ListView3");

  ApplyDesignedLook();
}

// Only the Window palette role is changed; auto-fill makes the window paint it behind its
// children.
void Form1::ApplyDesignedLook() {
  // White window, frames and check box; the frames and the check box paint nothing of
  // their own, so the window's white shows through them.
  QPalette look = palette();
  look.setColor(QPalette::Window, Qt::white);
  setPalette(look);
  setAutoFillBackground(true);
}

// Uses the window's own screen, or the primary screen if it has none yet; with neither, the window
// stays where it is. Centering uses the current size, so it needs the fixed size set first.
void Form1::CenterOnScreen() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return;
  const QRect available = screen->availableGeometry();
  move(available.center() - QPoint(width() / 2, height() / 2));
}

}  // namespace duplora
