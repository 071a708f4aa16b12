#pragma once
// The list of an ABC file's tunes, for choosing the one to import: its number and title a row,
// the first chosen at the start; Enter or a double click takes the chosen tune, Escape cancels.
#include <QDialog>
#include <optional>
#include <vector>

#include "song/abc/AbcTune.h"

class QListWidget;

namespace app {

class AbcTuneDialog : public QDialog {
 public:
  AbcTuneDialog(QWidget* owner, const std::vector<abc::AbcTuneEntry>& tunes);
  int ChosenRow() const;

 private:
  QListWidget* lstTunes_;
};

// Shows the list modally; the index of the chosen tune, or nullopt when cancelled.
std::optional<size_t> ChooseAbcTune(QWidget* owner, const std::vector<abc::AbcTuneEntry>& tunes);

}  // namespace app
