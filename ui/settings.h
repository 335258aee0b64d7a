#pragma once

#include "design/pipe_series.h"

#include <QSettings>
#include <QString>

#include <memory>

// Every setting the window keeps, its key and the value it has before the user
// changed anything, in one place. The settings file is the user's:
// ~/.config/pipecalc/pipecalc.conf on Linux.
namespace settings {

std::unique_ptr<QSettings> open();

// The main window: its size and place (QWidget::saveGeometry), and where its docks
// are and how large (QMainWindow::saveState); default: none, which means the size
// the window takes on its first start, the form in the top left corner.
inline const QString kWindowGeometry = QStringLiteral("window/geometry");
inline const QString kWindowState = QStringLiteral("window/state");

// The design assistant dock: shown, where, floating, its floating geometry.
inline const QString kAssistantOpen = QStringLiteral("assistant/open");
inline constexpr bool kAssistantOpenDefault = false;
inline const QString kAssistantArea = QStringLiteral("assistant/area");
inline constexpr Qt::DockWidgetArea kAssistantAreaDefault = Qt::RightDockWidgetArea;
inline const QString kAssistantFloating = QStringLiteral("assistant/floating");
inline constexpr bool kAssistantFloatingDefault = false;
inline const QString kAssistantGeometry = QStringLiteral("assistant/geometry"); // default: none
// The limits profile last chosen, a built-in id or "custom"; default: none, which
// means the sheet's default profile (sheet::kDefaultProfileId).
inline const QString kAssistantProfile = QStringLiteral("assistant/profile");
// The custom profile: {maximum velocity up to DN50, above DN50 (m/s), maximum
// specific loss (Pa/m), economic lower bound (Pa/m, 0 for none)}; default: none,
// which means the first built-in profile's values.
inline const QString kAssistantCustom = QStringLiteral("assistant/custom");
// The pipe series the assistant sizes in, and a new sheet row takes; an id this
// version does not know reads as the default, the form's own steel list.
inline const QString kAssistantMaterial = QStringLiteral("assistant/material");
inline const QString kAssistantMaterialDefault =
    QString::fromLatin1(design::kDefaultSeriesId.data(), qsizetype(design::kDefaultSeriesId.size()));

// The calculation sheet's dock: shown; and the recently opened sheets, newest first.
inline const QString kSheetOpen = QStringLiteral("sheet/open");
inline constexpr bool kSheetOpenDefault = false;
inline const QString kRecentFiles = QStringLiteral("sheet/recent"); // default: none

// The 环路 view's dock: shown, and the table it shows (0 管段树, 1 环路, 2 分支平衡).
inline const QString kCircuitOpen = QStringLiteral("circuit/open");
inline constexpr bool kCircuitOpenDefault = false;
inline const QString kCircuitTab = QStringLiteral("circuit/tab");
inline constexpr int kCircuitTabDefault = 0;

} // namespace settings
