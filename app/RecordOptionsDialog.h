#pragma once
// The recording options dialog "Record to .mid file". It shows and edits a RecordForm; closing
// it only hides it, so its values last until the program ends.
#include <QDialog>
#include <array>

#include "app/RecordCommand.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class RecordOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit RecordOptionsDialog(QWidget* parent = nullptr);

  // Shows the form's values modally and stores what the user chose back into it.
  void ShowModal(app::RecordForm& form);

  std::array<QLineEdit*, 4> numberFields;  // numerator, denominator, beginning tempo, ticks
  std::array<QLineEdit*, 2> textFields;    // control-track text, instrument track title
  std::array<QRadioButton*, 2> tempoOptions;
  QCheckBox* silentCheck;
  std::array<QPushButton*, 2> dialogButtons;  // "&Record", "&Cancel"

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Escape and the close box act as Cancel
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::string tag_;
};
