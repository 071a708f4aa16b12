#include "cli/CliView.h"

namespace cli {

void CliView::SelectRange(int first, int last) {
  for (int i = first; i <= last; ++i) SetSelected(i, true);
}

void CliView::LinePlayed(int line) {
  // Several voices of one line start together: print the line once.
  if (!lineOut_ || line == lastPrinted_ || line < 0 || static_cast<size_t>(line) >= lines_.size()) return;
  lastPrinted_ = line;
  *lineOut_ << line << '\t' << lines_[line].text << '\n';
  lineOut_->flush();
}

}  // namespace cli
