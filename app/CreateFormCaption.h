#pragma once
// Window captions that show a song's path, shortened in the middle to fit the caption.
#include <QFontMetrics>
#include <QString>
#include <string>

namespace app {

inline constexpr int kMainCaptionWidth = 450;    // pixels, main window
inline constexpr int kEditorCaptionWidth = 350;  // pixels, PolyDur editor

// `path` shortened with an ellipsis in its middle to fit `width` pixels in `metrics`.
QString CompactPath(const QString& path, const QFontMetrics& metrics, int width);

// The caption for `NewCaption`: "PolyDur Music Editor - <path>" for the editor (SubForm),
// "Tarrovane_Zudeva - <path>" for the main window.
QString CreateFormCaption(const std::string& NewCaption, bool SubForm, const QFontMetrics& metrics);

}  // namespace app
