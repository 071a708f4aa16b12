#include "app/FileDialogs.h"

#include <QFileInfo>
#include <QMessageBox>

namespace app {
namespace {

constexpr int kMaxInitialFile = 254;  // the file buffer holds 255 characters with its end

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void TzFileDialog::accept() {
  const QStringList files = selectedFiles();
  if (!files.isEmpty()) {
    const QFileInfo info(files.first());
    if (info.isDir()) {  // the base dialog opens the folder
      QFileDialog::accept();
      return;
    }
    if ((flags_ & OFN_PATHMUSTEXIST) && !info.absoluteDir().exists()) {
      QMessageBox::warning(this, windowTitle(),
                           info.fileName() + "\nPath does not exist.\nCheck the path and try again.");
      return;
    }
    if ((flags_ & OFN_FILEMUSTEXIST) && !info.exists()) {
      QMessageBox::warning(this, windowTitle(),
                           info.fileName() + "\nFile not found.\nCheck the file name and try again.");
      return;
    }
  }
  QFileDialog::accept();
}

QStringList FilterPairs(const std::string& filter) {
  const QStringList parts = Q(filter).split('|');
  QStringList pairs;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);  // "*.hds;*.txt" is a list
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      // "*.*" stands for every file, also one without a dot in its name, as the system reads it.
      if (pattern == "*.*") pattern = "*";
    }
    patterns.removeAll(QString());
    if (patterns.isEmpty()) continue;
    pairs << parts[i] + " (" + patterns.join(' ') + ")";
  }
  return pairs;
}

void SetUpFileDialog(QFileDialog& dialog, const FileDialogArgs& args) {
  // Qt's own chooser, so the flag checks of TzFileDialog::accept always run.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  const bool save = args.Kind == FileDialogKind::Save;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(!save && (args.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(args.Flags & OFN_OVERWRITEPROMPT));
  // OFN_HIDEREADONLY: Qt's chooser has no read-only box to hide.

  const QStringList filters = FilterPairs(args.Filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const qsizetype index = args.FilterIndex > 1 ? args.FilterIndex - 1 : 0;
    dialog.selectNameFilter(filters[index < filters.size() ? index : 0]);
  }

  QString ext = Q(args.DefaultExt);
  if (ext.startsWith('.')) ext.remove(0, 1);
  dialog.setDefaultSuffix(ext);

  if (!args.Title.empty()) dialog.setWindowTitle(Q(args.Title));
  if (!args.InitialFolder.empty()) dialog.setDirectory(Q(args.InitialFolder));
  const QString file = Q(args.InitialFile).left(kMaxInitialFile);
  if (!file.isEmpty()) dialog.selectFile(file);  // a full path also opens its folder
}

std::string RunFileDialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  QString path = files.first().trimmed();
  if (const qsizetype nul = path.indexOf(QChar(u'\0')); nul >= 0) path.truncate(nul);
  return path.toStdString();
}

std::string OpenFileDialog(QWidget* Owner, const std::string& DefaultExt, const std::string& Filter, int32_t Flags,
                           const std::string& InitialFolder, const std::string& Title, int16_t FilterIndex,
                           const std::string& InitialFile) {
  TzFileDialog dialog(Owner, Flags);
  SetUpFileDialog(dialog,
                  {FileDialogKind::Open, DefaultExt, Filter, Flags, InitialFolder, Title, FilterIndex, InitialFile});
  return RunFileDialog(dialog);
}

std::string SaveFileDialog(QWidget* Owner, const std::string& DefaultExt, const std::string& Filter, int32_t Flags,
                           const std::string& InitialFile, const std::string& InitialFolder, const std::string& Title,
                           int16_t FilterIndex) {
  TzFileDialog dialog(Owner, Flags);
  SetUpFileDialog(dialog,
                  {FileDialogKind::Save, DefaultExt, Filter, Flags, InitialFolder, Title, FilterIndex, InitialFile});
  return RunFileDialog(dialog);
}

}  // namespace app
