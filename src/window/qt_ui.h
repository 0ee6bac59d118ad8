#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ui.h"

class QWidget;

namespace duplora {

// The real dialogs, clipboard and event loop behind the Ui seam.
class QtUi : public Ui {
 public:
  explicit QtUi(QWidget* owner = nullptr) : owner_(owner) {}
  void SetOwner(QWidget* owner) { owner_ = owner; }

  std::string ShowOpen(const FileOpenRequest& request) override;
  std::string PickFolder(const std::string& prompt, const std::string& start_folder) override;
  void ShellOpen(const std::string& target) override;
  bool ClipboardClear() override;
  bool ClipboardSetText(const std::string& text) override;
  void DoEvents() override;
  // A handler is letting events run (DoEvents): it is somewhere in the middle of its work.
  bool HandlerBetweenYields() const { return yield_depth_ > 0; }

 protected:
  int ShowMessage(const std::string& text, int style, const std::string& title) override;
  std::string ShowInput(const std::string& prompt, const std::string& title,
                        const std::string& default_text) override;

 private:
  // A handler's yields let the window's events run at most about this often.
  static constexpr std::int64_t kEventsIntervalMs = 10;

  QWidget* owner_;
  int yield_depth_ = 0;
  std::int64_t next_events_ms_ = 0;  // a yield before this lets the events wait
};

// The dialog filter "Description|pattern|..." in Qt's form, with "*.*" meaning every name.
QString QtFilterFromDialogFilter(const std::string& filter);

// What Ctrl+C in a message box puts on the clipboard: the title, the text and the button
// captions, each part closed by a dashed line, in the form desktop message boxes use.
QString MessageBoxCopyText(const QString& title, const QString& text, const QStringList& buttons);

}  // namespace duplora
