#include "app/CreateFormCaption.h"

#include "common/Host.h"

namespace app {

QString CompactPath(const QString& path, const QFontMetrics& metrics, int width) {
  QString shortened = metrics.elidedText(path, Qt::ElideMiddle, width);
  if (const qsizetype nul = shortened.indexOf(QChar(u'\0')); nul >= 0) shortened.truncate(nul);
  return shortened;
}

QString CreateFormCaption(const std::string& NewCaption, bool SubForm, const QFontMetrics& metrics) {
  const QString path = QString::fromStdString(NewCaption);
  if (SubForm) return "PolyDur Music Editor - " + CompactPath(path, metrics, kEditorCaptionWidth);
  return QString(tz::kAppTitle) + " - " + CompactPath(path, metrics, kMainCaptionWidth);
}

}  // namespace app
