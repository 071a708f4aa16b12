#include "editor/EditorFile.h"

#include <QSaveFile>
#include <QString>

#include "song/SongReader.h"

namespace editor {

std::optional<tz::DecodedText> ReadEditorFile(const std::string& path) {
  std::optional<std::string> bytes = song::ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return tz::DecodeFileBytes(*bytes);
}

std::string WriteEditorFile(const std::string& path, const std::string& text, tz::TextEncoding encoding) {
  const std::string bytes = tz::EncodeText(text, encoding);
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return file.errorString().toStdString();
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
    const std::string reason = file.errorString().toStdString();
    file.cancelWriting();
    return reason.empty() ? "the file could not be written" : reason;
  }
  if (!file.commit()) {
    const std::string reason = file.errorString().toStdString();
    return reason.empty() ? "the file could not be written" : reason;
  }
  return {};
}

}  // namespace editor
