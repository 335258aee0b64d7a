#pragma once

#include <QColor>
#include <QRect>
#include <QString>

// How the calculator window looks. Places and sizes are kept in twips, 15 to a
// pixel at 96 dots per inch, so that they read like the original form; Qt works
// in logical pixels and scales them on HiDPI screens.
namespace appearance {

inline constexpr int kTwipsPerPixel = 15;

constexpr int pixels(int twips)
{
    // Round half up, as the form designer places controls on whole pixels.
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return {pixels(left), pixels(top), pixels(width), pixels(height)};
}

inline const QString kCaption = QStringLiteral("HEAT  PIPE LINES CALCULATION");
inline constexpr int kClientWidthTwips = 7185;
inline constexpr int kClientHeightTwips = 5130;

inline const QColor kWindowBackground{224, 224, 224};
inline const QColor kLabelBackground{192, 255, 192};
inline const QColor kLabelText{255, 0, 0};
inline const QColor kTitleBackground{255, 224, 192};
inline const QColor kTitleText{0, 0, 255};
inline const QColor kFieldBackground{255, 255, 192};
inline const QColor kResultBackground{255, 224, 192};
inline const QColor kFieldText{0, 0, 0};

// Font families as the form names them; mapFontFamilies() gives them installed stand-ins.
inline const QString kKaiFamily = QStringLiteral("楷体_GB2312");
inline const QString kHeiFamily = QStringLiteral("黑体");
inline const QString kArialFamily = QStringLiteral("Arial");
// The window's own font, which the result field uses: the Song face of the
// Chinese desktop the form was made on.
inline const QString kSongFamily = QStringLiteral("宋体");
inline constexpr qreal kWindowFontPoints = 9;

// Maps the form's Kai, Hei, Song and Arial families to fonts that Linux systems have,
// where the named family itself is missing. Call before the window is created.
void mapFontFamilies();

} // namespace appearance
