#include "app/AbcTuneDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace app {

AbcTuneDialog::AbcTuneDialog(QWidget* owner, const std::vector<abc::AbcTuneEntry>& tunes) : QDialog(owner) {
  setObjectName("AbcTuneDialog");
  setWindowTitle("Import ABC tune");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel("The file holds " + QString::number(tunes.size()) + " tunes. &Choose one:", this);
  lstTunes_ = new QListWidget(this);
  lstTunes_->setObjectName("lstTunes");
  label->setBuddy(lstTunes_);
  for (const auto& t : tunes) {
    const QString title = t.title.empty() ? QString("(no title)") : QString::fromStdString(t.title);
    lstTunes_->addItem("X:" + QString::number(t.number) + "   " + title);
  }
  if (!tunes.empty()) lstTunes_->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("buttons");
  layout->addWidget(label);
  layout->addWidget(lstTunes_);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(lstTunes_, &QListWidget::itemActivated, this, &QDialog::accept);
  resize(420, 360);
}

int AbcTuneDialog::ChosenRow() const { return lstTunes_->currentRow(); }

std::optional<size_t> ChooseAbcTune(QWidget* owner, const std::vector<abc::AbcTuneEntry>& tunes) {
  AbcTuneDialog dialog(owner, tunes);
  if (dialog.exec() != QDialog::Accepted || dialog.ChosenRow() < 0) return std::nullopt;
  return static_cast<size_t>(dialog.ChosenRow());
}

}  // namespace app
